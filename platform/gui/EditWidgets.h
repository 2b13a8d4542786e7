// SPDX-License-Identifier: GPL-3.0-or-later
// The two edit controls, a one-line and a multi-line edit. Text enters either only by the rule of
// platform/gui/TextEntry.h, whichever way it comes: typed, Ctrl+V (or Shift+Insert), the context
// menu's Paste, a middle click with the selection clipboard, a drop, or an input method's commit.
// Text the program sets (WM_SETTEXT) is shown as given. Internal to the window system.
#pragma once

#include "platform/gui/TextEntry.h"

#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <optional>

namespace platform::gui {

// A one-line edit without horizontal scrolling: its text never grows past the width of the box or
// past its stored length (EM_LIMITTEXT).
class LineEdit : public QLineEdit {
public:
    explicit LineEdit(QWidget* parent);
    void setLimit(int bytes) { limit_ = bytes; }
    int limit() const { return limit_; }

    // Enters a text in place of the selection as a paste does; gives what entered.
    std::optional<Entry> enterGiven(const QString& offered);
    // A paste from that clipboard (the selection clipboard is the middle click's).
    void pasteFrom(QClipboard::Mode mode);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    EntryRoom room() const;
    bool fitsWidth(const QString& text) const;
    std::pair<int, int> selectionRange() const;
    void apply(const Entry& entry);
    int limit_ = 32767;
};

// A multi-line edit: Enter breaks the line, Tab moves the focus on, the selection shows only while
// it has the focus unless `keepSelection`, and its text never grows past its stored length, where a
// line break takes two bytes (CR LF).
class PlainEdit : public QPlainTextEdit {
public:
    PlainEdit(QWidget* parent, bool keepSelection);
    void setLimit(int bytes) { limit_ = bytes; }
    int limit() const { return limit_; }

    // The text with "\n" for each line break; StoredText with CR LF, as the program keeps it. Both
    // keep every character as the edit shows it (a no-break space stays one).
    QString lines() const;
    QString storedText() const;

    // Enters a text in place of the selection as a paste does; gives what entered.
    std::optional<Entry> enterGiven(const QString& offered);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    // Every paste (keys, context menu, middle click) and every drop comes through here.
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    void dropEvent(QDropEvent* event) override;

private:
    EntryRoom room() const;
    std::pair<int, int> selectionRange() const;
    void apply(const Entry& entry);
    void restore(const QString& text, int cursor);
    int limit_ = 32767;
    bool gave_ = false; // a paste or drop reached insertFromMimeData
    std::optional<Entry> given_;
};

} // namespace platform::gui
