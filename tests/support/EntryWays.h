// SPDX-License-Identifier: GPL-3.0-or-later
// Every way text reaches an edit control, through real Qt events as a person's input arrives: typed
// keys, Ctrl+V, the context menu's Paste, a middle click with the selection clipboard, a drop and an
// input method's commit; a hostile text to give them; and what an edit should hold afterwards, worked
// out plainly character by character, for the tests of the edits and of the dialogs that hold them.
#pragma once

#include "platform/gui/Cp1252.h"
#include "platform/gui/EditWidgets.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QTest>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace entrytest {

enum class Way { Typing, CtrlV, MenuPaste, MiddleClick, Drop, InputMethod };

inline const std::vector<Way>& allWays() {
    static const std::vector<Way> ways = {Way::Typing, Way::CtrlV,  Way::MenuPaste,
                                          Way::MiddleClick, Way::Drop, Way::InputMethod};
    return ways;
}

inline const char* wayName(Way way) {
    switch (way) {
    case Way::Typing:
        return "Typing";
    case Way::CtrlV:
        return "CtrlV";
    case Way::MenuPaste:
        return "MenuPaste";
    case Way::MiddleClick:
        return "MiddleClick";
    case Way::Drop:
        return "Drop";
    case Way::InputMethod:
        return "InputMethod";
    }
    return "?";
}

// A way prints as its name in the tests' output.
inline void PrintTo(Way way, std::ostream* os) { *os << wayName(way); }

// 5,000 characters of what a careless paste brings: emoji (outside the basic plane, and joined by
// zero-width joiners), decomposed accents, tabs, CR LF, LF and CR line breaks, a Unicode line
// separator, CJK, a bell, a no-break space, curly quotes and the euro sign (which Windows-1252 has).
inline QString hostileText(int characters = 5000) {
    const QString piece = QString::fromUtf16(u"Cafe\u0301 \U0001F600\tna\u0308ive \u201Cq\u201D 5\u20AC\r\n"
                                             u"\u65E5\u672C\u00A0x\u2028y\u0007z \U0001F468\u200D\U0001F469 "
                                             u"A\u030A\nend\rW");
    QString text;
    int count = 0;
    while (count < characters) {
        for (qsizetype i = 0; i < piece.size() && count < characters; ++i) {
            text.append(piece.at(i));
            if (piece.at(i).isHighSurrogate()) {
                text.append(piece.at(++i));
            }
            ++count;
        }
    }
    return text;
}

// The code points of a text, a CR LF pair as one line break.
inline std::vector<char32_t> codePoints(const QString& text) {
    std::vector<char32_t> out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size()) {
            out.push_back(QChar::surrogateToUcs4(text.at(i), text.at(i + 1)));
            ++i;
        } else if (text.at(i) == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') {
            out.push_back(u'\n');
            ++i;
        } else {
            out.push_back(text.at(i).unicode());
        }
    }
    return out;
}

inline bool isBreak(char32_t c) { return c == u'\n' || c == u'\r' || c == 0x2028 || c == 0x2029; }

// A character a field can store: one Windows-1252 byte that stands for it, and not a control.
inline bool storable(char32_t c) {
    if (c > 0xFFFF || QChar::category(c) == QChar::Other_Control) {
        return false;
    }
    const QString one(QChar(static_cast<char16_t>(c)));
    const std::string byte = platform::gui::toCp1252(one);
    return byte.size() == 1 && platform::gui::fromCp1252(byte) == one;
}

// What one field is: its stored length (a line break of a multi-line field takes two bytes) and, for
// a one-line field, its box.
struct FieldRoom {
    int bytes = 32767;
    bool multiLine = false;
    QLineEdit* box = nullptr;
};

inline int bytesOf(const QString& text, bool multiLine) {
    return static_cast<int>(text.size() + (multiLine ? text.count(u'\n') : 0));
}

// The whole text fits the one-line box: within its contents, less the two-pixel margins at each side.
inline bool fitsBox(const QLineEdit* box, const QString& text) {
    const QMargins m = box->textMargins();
    return box->fontMetrics().horizontalAdvance(text) <= box->contentsRect().width() - m.left() - m.right() - 4;
}

inline bool fits(const FieldRoom& room, const QString& text) {
    return bytesOf(text, room.multiLine) <= room.bytes && (room.box == nullptr || fitsBox(room.box, text));
}

// A pasted or dropped text entered at the end of `start`: composed with it, up to the first line
// break of a one-line field, what the field cannot store left out, and then the longest part that
// fits.
inline QString givenResult(const QString& start, const QString& offered, const FieldRoom& room) {
    QString all;
    for (char32_t c : codePoints((start + offered).normalized(QString::NormalizationForm_C))) {
        if (isBreak(c)) {
            if (!room.multiLine) {
                break;
            }
            all.append(u'\n');
        } else if (storable(c)) {
            all.append(QChar(static_cast<char16_t>(c)));
        }
    }
    QString kept = all;
    while (!fits(room, kept)) {
        kept.chop(1);
    }
    return kept;
}

// The same text typed at the end of `start`, key by key: a key whose character the field cannot
// store, or that does not fit, is refused; an accent joins the letter before it; Enter breaks the
// line in a multi-line field and types nothing in a one-line field.
inline QString typedResult(const QString& start, const QString& offered, const FieldRoom& room) {
    QString text = start;
    for (char32_t c : codePoints(offered)) {
        QString next = text;
        if (isBreak(c)) {
            if (!room.multiLine) {
                continue;
            }
            next.append(u'\n');
        } else if (QChar::category(c) == QChar::Mark_NonSpacing && !text.isEmpty()) {
            const QString joined =
                (QString(text.back()) + QString::fromUcs4(&c, 1)).normalized(QString::NormalizationForm_C);
            if (joined.size() != 1 || !storable(joined.at(0).unicode())) {
                continue;
            }
            next.back() = joined.at(0);
        } else if (storable(c)) {
            next.append(QChar(static_cast<char16_t>(c)));
        } else {
            continue;
        }
        if (fits(room, next)) {
            text = next;
        }
    }
    return text;
}

// ---- The ways ----

inline QWidget* mouseTarget(QWidget* edit) {
    auto* plain = qobject_cast<QPlainTextEdit*>(edit);
    return plain ? plain->viewport() : edit;
}

// A point past the end of the text, where a click or a drop puts the cursor at the end.
inline QPoint pastTheEnd(QWidget* edit) {
    QWidget* target = mouseTarget(edit);
    return {target->width() - 3, target->height() - 3};
}

inline void moveToEnd(QWidget* edit) {
    if (auto* line = qobject_cast<QLineEdit*>(edit)) {
        line->end(false);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(edit)) {
        plain->moveCursor(QTextCursor::End);
    }
}

// A key with its text as a keyboard delivers it, through Qt's shortcut handling first; a line break
// is the Enter key. The Tab key moves the focus on in a dialog and types nothing, so a tab is not
// typed.
inline void typeCharacter(QWidget* edit, char32_t c) {
    if (isBreak(c)) {
        QTest::sendKeyEvent(QTest::Press, edit, Qt::Key_Return, QStringLiteral("\r"), Qt::NoModifier);
    } else if (c != u'\t') {
        QTest::sendKeyEvent(QTest::Press, edit, Qt::Key_unknown, QString::fromUcs4(&c, 1), Qt::NoModifier);
    }
}

inline void sendMouse(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButton button) {
    QMouseEvent event(type, QPointF(at), QPointF(target->mapToGlobal(at)), button,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : button, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

inline void pasteFromContextMenu(QWidget* edit) {
    QWidget* target = mouseTarget(edit);
    const QPoint at = pastTheEnd(edit);
    QContextMenuEvent open(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
    QApplication::sendEvent(target, &open);
    for (QMenu* menu : edit->findChildren<QMenu*>()) {
        if (!menu->isVisible()) {
            continue;
        }
        for (QAction* action : menu->actions()) {
            if (action->text().remove(u'&').startsWith(QStringLiteral("Paste"))) {
                action->trigger();
            }
        }
        menu->close();
    }
}

// The drag of a text from another program over the edit and its drop past the end of its text, with
// Shift held, so that the drag proposes a move. Gives the drop's action: what the source is left to
// do with the dragged text.
inline Qt::DropAction dropText(QWidget* edit, const QString& text) {
    QWidget* target = mouseTarget(edit);
    const QPoint at = pastTheEnd(edit);
    QMimeData data;
    data.setText(text);
    const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(at, offered, &data, Qt::LeftButton, Qt::ShiftModifier);
    enter.setDropAction(Qt::MoveAction);
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at, offered, &data, Qt::LeftButton, Qt::ShiftModifier);
    move.setDropAction(Qt::MoveAction);
    QApplication::sendEvent(target, &move);
    QDropEvent drop(QPointF(at), offered, &data, Qt::LeftButton, Qt::ShiftModifier);
    drop.setDropAction(Qt::MoveAction);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
}

// The middle click pastes the selection clipboard at the click. A platform without that clipboard
// (the offscreen one) has no middle-click paste: the text then goes the way the middle click's paste
// takes once it has read that clipboard.
inline void middleClick(QWidget* edit, const QString& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard->supportsSelection()) {
        clipboard->setText(text, QClipboard::Selection);
        QWidget* target = mouseTarget(edit);
        sendMouse(target, QEvent::MouseButtonPress, pastTheEnd(edit), Qt::MiddleButton);
        sendMouse(target, QEvent::MouseButtonRelease, pastTheEnd(edit), Qt::MiddleButton);
    } else if (auto* line = dynamic_cast<platform::gui::LineEdit*>(edit)) {
        line->enterGiven(text);
    } else if (auto* plain = dynamic_cast<platform::gui::PlainEdit*>(edit)) {
        plain->enterGiven(text);
    }
}

// Enters the text into the edit, whose cursor is put at the end of its text first.
inline void enterBy(Way way, QWidget* edit, const QString& text) {
    edit->setFocus(Qt::MouseFocusReason);
    moveToEnd(edit);
    switch (way) {
    case Way::Typing:
        for (char32_t c : codePoints(text)) {
            typeCharacter(edit, c);
        }
        break;
    case Way::CtrlV:
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        break;
    case Way::MenuPaste:
        QGuiApplication::clipboard()->setText(text);
        pasteFromContextMenu(edit);
        break;
    case Way::MiddleClick:
        middleClick(edit, text);
        break;
    case Way::Drop:
        dropText(edit, text);
        break;
    case Way::InputMethod: {
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(edit, &commit);
        break;
    }
    }
}

// What an edit shows, a line break as "\n", and the same as the program stores it (Windows-1252, CR
// LF line breaks).
inline QString shownText(QWidget* edit) {
    if (auto* line = qobject_cast<QLineEdit*>(edit)) {
        return line->text();
    }
    auto* plain = dynamic_cast<platform::gui::PlainEdit*>(edit);
    return plain ? plain->lines() : QString();
}

inline std::string storedForm(const QString& shown) {
    QString text = shown;
    return platform::gui::toCp1252(text.replace(u'\n', QStringLiteral("\r\n")));
}

// The result a way should give.
inline QString expectedResult(Way way, const QString& start, const QString& offered, const FieldRoom& room) {
    return way == Way::Typing ? typedResult(start, offered, room) : givenResult(start, offered, room);
}

} // namespace entrytest
