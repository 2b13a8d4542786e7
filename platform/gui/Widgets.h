// SPDX-License-Identifier: GPL-3.0-or-later
// The Qt widgets of windows: the frame of a top-level window and the client area that shows the
// window's surface and turns the mouse into messages. Internal to the window system.
#pragma once

#include "platform/core/Types.h"

#include <QWidget>

namespace platform::gui {

// Shows the window's backing surface; mouse presses and moves become WM_LBUTTONDOWN and WM_MOUSEMOVE
// with client coordinates. As the window of a dialog it also turns the window manager's close into
// WM_CLOSE.
class ClientWidget : public QWidget {
public:
    ClientWidget(HWND wnd, QWidget* parent, Qt::WindowFlags flags = {});

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void queueMouse(UINT message, QMouseEvent* event);
    HWND wnd_;
};

// The frame of a top-level window: the menu bar above the client area. The window manager's close
// becomes WM_CLOSE.
class FrameWidget : public QWidget {
public:
    FrameWidget(HWND wnd, Qt::WindowFlags flags);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    HWND wnd_;
};

// What a close from the window manager does: WM_CLOSE posted to the window, unless its input is
// blocked by a modal dialog.
void closeRequested(HWND wnd);

} // namespace platform::gui
