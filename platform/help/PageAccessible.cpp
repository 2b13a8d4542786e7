// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/help/PageAccessible.h"

#include <QAccessibleWidget>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace platform::help {
namespace {

// Gives assistive technology a plain-text view of a QTextBrowser. presentAsDocument marks the
// widget with a dynamic property and, on its first call, installs a factory with Qt. When Qt asks
// that factory for an object's interface, pageAccessible answers for marked text browsers and
// returns null for other objects. The PageAccessible it makes keeps no text of its own: queries
// read the browser's live document and cursor, so offsets are document positions throughout.
constexpr const char* kPageProperty = "orbisHelpPage";

// One character of readable text for each position of the document, so that offsets stay the
// document's: paragraph and line separators and the frame and table markers become line breaks,
// pictures a space.
QChar readable(QChar c) {
    switch (c.unicode()) {
    case 0x2029: // paragraph separator
    case 0x2028: // line separator
    case 0xFDD0: // beginning of a frame
    case 0xFDD1: // end of a frame
        return QLatin1Char('\n');
    case 0xFFFC: // object replacement
    case 0x00A0: // no-break space
        return QLatin1Char(' ');
    default:
        // U+FDD0 and U+FDD1 are noncharacters too, so their cases above must come first to give
        // line breaks; any other noncharacter, such as U+FDD2, ends up here as a space.
        return c.category() == QChar::Other_PrivateUse || c.isNonCharacter() ? QLatin1Char(' ') : c;
    }
}

class PageAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
  public:
    explicit PageAccessible(QTextBrowser* page) : QAccessibleWidget(page, QAccessible::Document) {}

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface) {
            // The text interface is the second base, at its own address within the object. The
            // cast adjusts the pointer before it turns into void*, where that type information is
            // lost.
            return static_cast<QAccessibleTextInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(t);
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        s.multiLine = true;
        s.focusable = true;
        return s;
    }

    QString text(QAccessible::Text t) const override {
        switch (t) {
        case QAccessible::Name:
            // A page whose HTML carries no title is named by the window's title instead.
            return page()->documentTitle().isEmpty() ? page()->window()->windowTitle()
                                                     : page()->documentTitle();
        case QAccessible::Value:
            return text(0, characterCount());
        default:
            return QAccessibleWidget::text(t);
        }
    }

    // ---- The text ----
    QString text(int startOffset, int endOffset) const override {
        const int count = characterCount();
        // The start is clamped first because it is the lower bound of the next clamp, which must
        // not exceed the upper one. With 10 characters, (4, -1) reads 4 to 10, and (8, 3) has its
        // end raised to 8 and reads nothing.
        startOffset = std::clamp(startOffset, 0, count);
        endOffset = std::clamp(endOffset < 0 ? count : endOffset, startOffset, count);
        QTextCursor cursor(page()->document());
        cursor.setPosition(startOffset);
        cursor.setPosition(endOffset, QTextCursor::KeepAnchor);
        QString raw = cursor.selectedText();
        for (QChar& c : raw) {
            c = readable(c);
        }
        return raw;
    }
    // QTextDocument also counts the separator closing the last paragraph, so an empty document
    // reports 1. Without it, the count is also the highest position a cursor can take, which the
    // clamps in this class rely on.
    int characterCount() const override { return std::max(page()->document()->characterCount() - 1, 0); }

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
        QTextCursor cursor = page()->textCursor();
        *startOffset = *endOffset = 0;
        if (selectionIndex == 0 && cursor.hasSelection()) {
            *startOffset = cursor.selectionStart();
            *endOffset = cursor.selectionEnd();
        }
    }
    int selectionCount() const override { return page()->textCursor().hasSelection() ? 1 : 0; }
    // The browser has a single text cursor and so one selection at most: adding one replaces the
    // one there was.
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int) override {
        // textCursor() returns a copy, so the change shows only once the cursor is set back.
        QTextCursor cursor = page()->textCursor();
        cursor.clearSelection();
        page()->setTextCursor(cursor);
    }
    void setSelection(int, int startOffset, int endOffset) override {
        QTextCursor cursor(page()->document());
        cursor.setPosition(std::clamp(startOffset, 0, characterCount()));
        // KeepAnchor leaves the other end at the start offset, which is what makes a selection of
        // the two moves.
        cursor.setPosition(std::clamp(endOffset, 0, characterCount()), QTextCursor::KeepAnchor);
        page()->setTextCursor(cursor);
    }
    int cursorPosition() const override { return page()->textCursor().position(); }
    void setCursorPosition(int position) override {
        QTextCursor cursor(page()->document());
        cursor.setPosition(std::clamp(position, 0, characterCount()));
        page()->setTextCursor(cursor);
    }

    QRect characterRect(int offset) const override {
        QTextCursor cursor(page()->document());
        cursor.setPosition(std::clamp(offset, 0, characterCount()));
        // cursorRect answers in viewport coordinates, while accessibility clients work in screen
        // coordinates; offsetAtPoint converts the other way.
        QRect r = page()->cursorRect(cursor);
        return QRect(page()->viewport()->mapToGlobal(r.topLeft()), r.size());
    }
    int offsetAtPoint(const QPoint& point) const override {
        return page()->cursorForPosition(page()->viewport()->mapFromGlobal(point)).position();
    }
    void scrollToSubstring(int startIndex, int) override {
        setCursorPosition(startIndex);
        page()->ensureCursorVisible();
    }
    QString attributes(int offset, int* startOffset, int* endOffset) const override {
        *startOffset = offset;
        *endOffset = offset;
        return QString();
    }

  private:
    // The static_cast holds because pageAccessible constructs this class only after its
    // qobject_cast to QTextBrowser has succeeded.
    QTextBrowser* page() const { return static_cast<QTextBrowser*>(widget()); }
};

QAccessibleInterface* pageAccessible(const QString&, QObject* object) {
    auto* page = qobject_cast<QTextBrowser*>(object);
    if (page == nullptr || !page->property(kPageProperty).toBool()) {
        return nullptr;
    }
    return new PageAccessible(page);
}

} // namespace

void presentAsDocument(QTextBrowser* page) {
    // The factory serves the whole process, so the flag keeps further pages from installing it
    // again; they only need the property.
    static bool installed = false;
    if (!installed) {
        installed = true;
        QAccessible::installFactory(&pageAccessible);
    }
    page->setProperty(kPageProperty, true);
}

} // namespace platform::help
