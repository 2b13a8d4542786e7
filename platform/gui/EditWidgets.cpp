// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gui/EditWidgets.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>

namespace platform::gui {
namespace {

// The text a key would type, as the edits' own key handling decides it: a printable text (or a
// format character) without Ctrl, and in a multi-line edit Enter's line break. Keys that type nothing
// (moves, deletions, shortcuts, whose texts are control characters) give an empty text.
QString typedText(const QKeyEvent& event, bool multiLine) {
    if (multiLine && (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter)) {
        return QStringLiteral("\n");
    }
    const QString text = event.text();
    if (text.isEmpty()) {
        return {};
    }
    const QChar first = text.at(0);
    if (first.category() == QChar::Other_Format) {
        return text;
    }
    const Qt::KeyboardModifiers mods = event.modifiers() & ~Qt::KeypadModifier;
    if (mods == Qt::ControlModifier || mods == (Qt::ControlModifier | Qt::ShiftModifier)) {
        return {};
    }
    return first.isPrint() || first.isHighSurrogate() ? text : QString();
}

// Ctrl+Shift+Insert pastes the selection clipboard where there is one; the other paste keys the
// clipboard.
QClipboard::Mode pasteModeOf(const QKeyEvent& event) {
    const bool selectionKey =
        event.key() == Qt::Key_Insert && event.modifiers() == (Qt::ControlModifier | Qt::ShiftModifier);
    return selectionKey && QGuiApplication::clipboard()->supportsSelection() ? QClipboard::Selection
                                                                              : QClipboard::Clipboard;
}

bool asOffered(const Entry& entry, std::pair<int, int> range, const QString& offered) {
    return entry.from == range.first && entry.to == range.second && entry.text == offered;
}

// The range an input method's commit replaces: its replacement, else the selection.
std::pair<int, int> commitRange(const QInputMethodEvent& event, std::pair<int, int> selection, int cursor) {
    if (event.replacementLength() == 0 && event.replacementStart() == 0) {
        return selection;
    }
    const int from = std::max(0, cursor + event.replacementStart());
    return {from, from + event.replacementLength()};
}

// A drop gives its source leave to remove the dragged text only when all of it entered: a drop that
// took part of it counts as a copy, one that took none is refused, and the source keeps its text.
void finishDrop(QDropEvent& event, const std::optional<Entry>& entry) {
    if (!entry) {
        event.setDropAction(Qt::IgnoreAction);
        event.ignore();
    } else if (!entry->whole) {
        event.setDropAction(Qt::CopyAction);
        event.accept();
    } else {
        event.acceptProposedAction();
    }
}

} // namespace

// ---- One-line edit ----

LineEdit::LineEdit(QWidget* parent) : QLineEdit(parent) {}

EntryRoom LineEdit::room() const {
    EntryRoom r;
    r.bytes = limit_;
    r.fitsWidth = [this](const QString& text) { return fitsWidth(text); };
    return r;
}

bool LineEdit::fitsWidth(const QString& text) const {
    const QMargins margins = textMargins();
    const int room = contentsRect().width() - margins.left() - margins.right() - 4;
    return fontMetrics().horizontalAdvance(text) <= room;
}

std::pair<int, int> LineEdit::selectionRange() const {
    if (hasSelectedText()) {
        return {selectionStart(), selectionEnd()};
    }
    return {cursorPosition(), cursorPosition()};
}

void LineEdit::apply(const Entry& entry) {
    if (entry.to > entry.from) {
        setSelection(entry.from, entry.to - entry.from);
    } else {
        setCursorPosition(entry.from);
    }
    insert(entry.text);
}

std::optional<Entry> LineEdit::enterGiven(const QString& offered) {
    const auto [from, to] = selectionRange();
    std::optional<Entry> entry = admitEntry(text(), from, to, offered, EntryWay::Given, room());
    if (entry) {
        apply(*entry);
    }
    return entry;
}

void LineEdit::pasteFrom(QClipboard::Mode mode) {
    if (!isReadOnly()) {
        enterGiven(QGuiApplication::clipboard()->text(mode));
    }
}

void LineEdit::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Paste)) {
        pasteFrom(pasteModeOf(*event));
        event->accept();
        return;
    }
    if (const QString typed = typedText(*event, false); !typed.isEmpty()) {
        const auto range = selectionRange();
        const std::optional<Entry> entry = admitEntry(text(), range.first, range.second, typed, EntryWay::Typed, room());
        if (!entry || !asOffered(*entry, range, typed)) {
            if (entry) {
                apply(*entry); // composed with the letter before it
            }
            event->accept(); // a key past the room, or of a character the edit cannot hold, is refused
            return;
        }
    }
    // Anything else the key does is Qt's; should it still have put in what the rule refuses, the key
    // is undone.
    const QString before = text();
    const int cursor = cursorPosition();
    QLineEdit::keyPressEvent(event);
    if (breaksRoom(before, text(), room())) {
        setText(before);
        setCursorPosition(cursor);
    }
}

void LineEdit::inputMethodEvent(QInputMethodEvent* event) {
    if (event->commitString().isEmpty() || isReadOnly()) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    const auto range = commitRange(*event, selectionRange(), cursorPosition());
    const std::optional<Entry> entry =
        admitEntry(text(), range.first, range.second, event->commitString(), EntryWay::Given, room());
    if (entry && asOffered(*entry, range, event->commitString())) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    if (entry) {
        apply(*entry);
    }
    // What is being composed still shows; only the commit was the rule's.
    QInputMethodEvent rest(event->preeditString(), event->attributes());
    QLineEdit::inputMethodEvent(&rest);
    event->accept();
}

void LineEdit::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::MiddleButton && !isReadOnly() && QGuiApplication::clipboard()->supportsSelection()) {
        deselect();
        pasteFrom(QClipboard::Selection); // at the place the press put the cursor
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void LineEdit::dropEvent(QDropEvent* event) {
    const QString offered = event->mimeData()->text();
    if (offered.isNull() || isReadOnly()) {
        QLineEdit::dropEvent(event);
        return;
    }
    setCursorPosition(cursorPositionAt(event->position().toPoint()));
    const std::optional<Entry> entry = enterGiven(offered);
    QDragLeaveEvent left; // the cursor that followed the drag hides again
    QLineEdit::dragLeaveEvent(&left);
    finishDrop(*event, entry);
}

void LineEdit::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createStandardContextMenu();
    const QString paste = QLineEdit::tr("&Paste");
    for (QAction* action : menu->actions()) {
        if (action->text().startsWith(paste)) {
            action->disconnect(this);
            connect(action, &QAction::triggered, this, [this] { pasteFrom(QClipboard::Clipboard); });
        }
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

// ---- Multi-line edit ----

PlainEdit::PlainEdit(QWidget* parent, bool keepSelection) : QPlainTextEdit(parent) {
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    if (!keepSelection) {
        QPalette p = palette();
        p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Inactive, QPalette::Base));
        p.setColor(QPalette::Inactive, QPalette::HighlightedText, p.color(QPalette::Inactive, QPalette::Text));
        setPalette(p);
    }
}

QString PlainEdit::lines() const {
    // Each position of the document is one character here, so positions and indices agree.
    QString text = document()->toRawText();
    for (QChar& ch : text) {
        if (ch == QChar::ParagraphSeparator || ch == QChar::LineSeparator) {
            ch = u'\n';
        }
    }
    return text;
}

QString PlainEdit::storedText() const { return lines().replace(u'\n', QStringLiteral("\r\n")); }

EntryRoom PlainEdit::room() const {
    EntryRoom r;
    r.bytes = limit_;
    r.multiLine = true;
    return r;
}

std::pair<int, int> PlainEdit::selectionRange() const {
    const QTextCursor cursor = textCursor();
    return {cursor.selectionStart(), cursor.selectionEnd()};
}

void PlainEdit::apply(const Entry& entry) {
    QTextCursor cursor = textCursor();
    cursor.setPosition(entry.from);
    cursor.setPosition(entry.to, QTextCursor::KeepAnchor);
    cursor.insertText(entry.text); // each "\n" begins a new line
    setTextCursor(cursor);
}

void PlainEdit::restore(const QString& text, int cursor) {
    const int scrolled = verticalScrollBar()->value();
    setPlainText(text);
    QTextCursor restored = textCursor();
    restored.setPosition(std::min(cursor, static_cast<int>(text.size())));
    setTextCursor(restored);
    verticalScrollBar()->setValue(scrolled);
}

std::optional<Entry> PlainEdit::enterGiven(const QString& offered) {
    const auto [from, to] = selectionRange();
    std::optional<Entry> entry = admitEntry(lines(), from, to, offered, EntryWay::Given, room());
    if (entry) {
        apply(*entry);
    }
    return entry;
}

void PlainEdit::keyPressEvent(QKeyEvent* event) {
    if (const QString typed = typedText(*event, true); !typed.isEmpty() && !isReadOnly()) {
        const auto range = selectionRange();
        const std::optional<Entry> entry = admitEntry(lines(), range.first, range.second, typed, EntryWay::Typed, room());
        if (!entry || !asOffered(*entry, range, typed)) {
            if (entry) {
                apply(*entry);
            }
            event->accept();
            return;
        }
    }
    // Pastes by key reach insertFromMimeData; whatever else the key does is Qt's, and a key that still
    // put in what the rule refuses is undone (an undo would also take back the characters typed just
    // before it, which the editor merges into one step).
    const QString before = lines();
    const int cursor = textCursor().position();
    QPlainTextEdit::keyPressEvent(event);
    if (breaksRoom(before, lines(), room())) {
        restore(before, cursor);
    }
}

void PlainEdit::inputMethodEvent(QInputMethodEvent* event) {
    if (event->commitString().isEmpty() || isReadOnly()) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    const auto range = commitRange(*event, selectionRange(), textCursor().position());
    const std::optional<Entry> entry =
        admitEntry(lines(), range.first, range.second, event->commitString(), EntryWay::Given, room());
    if (entry && asOffered(*entry, range, event->commitString())) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    if (entry) {
        apply(*entry);
    }
    QInputMethodEvent rest(event->preeditString(), event->attributes());
    QPlainTextEdit::inputMethodEvent(&rest);
    event->accept();
}

bool PlainEdit::canInsertFromMimeData(const QMimeData* source) const { return source->hasText(); }

void PlainEdit::insertFromMimeData(const QMimeData* source) {
    gave_ = true;
    given_ = source->hasText() ? enterGiven(source->text()) : std::nullopt;
}

void PlainEdit::dropEvent(QDropEvent* event) {
    // A move inside the edit takes the dragged text out before it enters again at the drop.
    gave_ = false;
    given_.reset();
    QPlainTextEdit::dropEvent(event);
    if (gave_) {
        finishDrop(*event, given_);
    }
}

} // namespace platform::gui
