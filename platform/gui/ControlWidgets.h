// SPDX-License-Identifier: GPL-3.0-or-later
// Qt widgets that behave as the dialog controls do where Qt's own differ (the edits are in
// platform/gui/EditWidgets.h). Internal to the window system.
#pragma once

#include "platform/core/Types.h"

#include <QGroupBox>
#include <QRadioButton>
#include <QWidget>

class QToolButton;

namespace platform::gui {

// A radio button that the dialog checks itself: a click reports, it does not check.
class ManualRadioButton : public QRadioButton {
public:
    ManualRadioButton(const QString& text, QWidget* parent);
    // The part that takes a click, its circle and label, in the button's coordinates: where a
    // screen reader is told the button lies (the rest of the template's box takes no click).
    QRect clickArea() const;

protected:
    void nextCheckState() override {}
};

// A group box drawn as the dialogs draw one: its frame line runs through the middle of the title, so
// the controls that a template places a little below the title sit inside the frame (a style that
// puts the title above the frame would cut through them).
class GroupFrame : public QGroupBox {
public:
    GroupFrame(const QString& title, QWidget* parent) : QGroupBox(title, parent) {}

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The up/down arrow pair: two arrow buttons with auto-repeat; the upper sends SB_LINEUP, the lower
// SB_LINEDOWN, and SB_ENDSCROLL follows the release, each as WM_VSCROLL to the dialog. With the
// keyboard focus (a tab stop of its template) it shows a dotted frame over the arrows, and Up and
// Down step as the arrows do, repeating while held.
class ArrowPair : public QWidget {
public:
    ArrowPair(HWND wnd, QWidget* parent);
    QToolButton* upper() const { return up_; }
    QToolButton* lower() const { return down_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void scroll(unsigned code);
    HWND wnd_;
    QToolButton* up_;
    QToolButton* down_;
    QWidget* focusMark_;
};

} // namespace platform::gui
