// SPDX-License-Identifier: GPL-3.0-or-later
// The messages of each kind of control. Changes the program makes send no notifications; sorted
// lists keep the order of platform/gui/TextOrder.h.
#include "platform/gui/ControlMessages.h"

#include "platform/gui/Controls.h"
#include "platform/gui/ControlWidgets.h"
#include "platform/gui/Cp1252.h"
#include "platform/gui/EditWidgets.h"
#include "platform/gui/ListBox.h"
#include "platform/gui/TextOrder.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <cstring>

namespace platform::gui {
namespace {

// The place of a new item in a sorted list: after every item that sorts before it or equal to it.
template <class TextAt> int sortedPlace(int count, std::string_view text, TextAt textAt) {
    // Binary search, so the items must already be in compareText order. Everything before lo sorts
    // before the text or equal to it, everything from hi on sorts after it. Placing B in A, B, B,
    // C: mid 2 is B, so lo becomes 3; mid 3 is C, so hi becomes 3, and the new B goes to row 3. An
    // empty list gives 0.
    int lo = 0;
    int hi = count;
    while (lo < hi) {
        int mid = (lo + hi) / 2;
        // Kept in a local because textAt may return a string by value; the view made from it below
        // needs it alive.
        const auto item = textAt(mid);
        if (compareText(std::string_view(item.data(), static_cast<std::size_t>(item.size())), text) <= 0) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    return lo;
}

// LB_GETTEXT and CB_GETLBTEXT give the whole item: the buffer must hold it.
LRESULT copyWholeText(std::string_view text, LPARAM buffer) {
    char* out = reinterpret_cast<char*>(buffer);
    if (out == nullptr) {
        return LB_ERR;
    }
    // Writes size + 1 bytes with no bound of its own, so the caller has to size the buffer from
    // the length message plus one: "hello" returns 5 and needs 6.
    std::memcpy(out, text.data(), text.size());
    out[text.size()] = '\0';
    return static_cast<LRESULT>(text.size());
}

} // namespace

// The size is passed along, so a zero byte inside the item does not cut it short. An item without
// data gives an empty string.
std::string itemText(const QVariant& data) {
    QByteArray bytes = data.toByteArray();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// Unlike copyWholeText this one truncates. The size includes the terminator: "hello" with size 4
// stores "hel" and returns 3. Size 0 is turned away first, as size - 1 would wrap round to a huge
// count.
LRESULT copyText(const std::string& text, LPARAM buffer, WPARAM size) {
    char* out = reinterpret_cast<char*>(buffer);
    if (out == nullptr || size == 0) {
        return 0;
    }
    std::size_t n = std::min(text.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
    return static_cast<LRESULT>(n);
}

// A null text counts as an empty one, so the callers can build strings and views without a test.
// The pointer still belongs to the sender of the message.
const char* textParam(LPARAM lParam) {
    const char* text = reinterpret_cast<const char*>(lParam);
    return text == nullptr ? "" : text;
}

// ---- List boxes ----

// Every message but an insert first lets the view take in a batch of inserts, so that the selection
// and whatever the view shows next see every item.
LRESULT listMessage(Host& h, ListBox* list, UINT msg, WPARAM wParam, LPARAM lParam) {
    ListItems& items = list->items();
    QSignalBlocker quiet(list); // changes made by the program send no notifications
    if (msg != LB_ADDSTRING && msg != LB_INSERTSTRING) {
        items.takeBatch();
    }
    // Read after the batch is taken in, and before the message changes anything; the cases below
    // check their row against this value.
    const int count = items.count();
    const int index = static_cast<int>(wParam);
    switch (msg) {
    case LB_ADDSTRING:
    case LB_INSERTSTRING: {
        const std::string_view text = textParam(lParam);
        int row = count;
        // Only the low 16 bits are tested for the sign, so 0xFFFF means -1 just as a full-width -1
        // does; both leave the row at the end. A row past the end is pulled back: 9 in a list of 3
        // gives 3. An insert at a given row ignores OptSort.
        if (msg == LB_INSERTSTRING && static_cast<std::int16_t>(wParam) >= 0) {
            row = std::min(index, count);
        } else if (msg == LB_ADDSTRING && (h.control->options & OptSort)) {
            row = items.sortedPlace(text);
        }
        list->insertItem(row, text);
        return row;
    }
    case LB_DELETESTRING:
        if (index >= count) {
            return LB_ERR;
        }
        items.remove(index);
        return items.count();
    case LB_RESETCONTENT:
        list->selectionModel()->clear();
        items.clear();
        return 0;
    case LB_SETCURSEL:
        // The old selection goes in every case, also when the row turns out to be invalid. A
        // negative row is the request to select nothing and returns 0; a row past the end leaves
        // nothing selected too, but returns LB_ERR.
        list->clearSelection();
        if (static_cast<std::int16_t>(wParam) < 0 || index >= count) {
            list->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::Clear);
            return static_cast<std::int16_t>(wParam) < 0 ? 0 : LB_ERR;
        }
        list->selectionModel()->setCurrentIndex(items.index(index), QItemSelectionModel::ClearAndSelect);
        return wParam;
    case LB_GETCURSEL: {
        // The selection the user made; the item that merely has the keyboard focus does not count.
        const QModelIndexList selected = list->selectionModel()->selectedIndexes();
        return selected.isEmpty() ? LB_ERR : selected.front().row();
    }
    case LB_GETTEXT:
        return index < count ? copyWholeText(items.bytes(index), lParam) : LB_ERR;
    case LB_GETTEXTLEN:
        return index < count ? static_cast<LRESULT>(items.bytes(index).size()) : LB_ERR;
    case LB_GETCOUNT:
        return count;
    case LB_FINDSTRING: {
        const std::string_view prefix = textParam(lParam);
        // The search begins after the given row and wraps round, so that row itself is looked at
        // last: row 3 of 5 gives the order 4, 0, 1, 2, 3. A negative row starts at the top.
        // std::max keeps the remainder from dividing by zero when the list is empty.
        int start = static_cast<std::int16_t>(wParam) < 0 ? 0 : (index + 1) % std::max(count, 1);
        for (int i = 0; i < count; ++i) {
            int row = (start + i) % count;
            // substr stops at the end of a shorter item, so such an item is compared whole.
            if (compareText(items.bytes(row).substr(0, prefix.size()), prefix) == 0) {
                return row;
            }
        }
        return LB_ERR;
    }
    default:
        return DefWindowProc(h.hwnd, msg, wParam, lParam);
    }
}

// ---- Drop-down lists ----

LRESULT comboMessage(Host& h, QComboBox* combo, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Compares and reads go through the stored bytes, not through the Unicode text that the widget
    // shows.
    auto textAt = [combo](int row) { return itemText(combo->itemData(row, kItemTextRole)); };
    QSignalBlocker quiet(combo);
    switch (msg) {
    case CB_ADDSTRING:
    case CB_INSERTSTRING: {
        std::string text = textParam(lParam);
        int row = combo->count();
        if (msg == CB_INSERTSTRING && static_cast<std::int16_t>(wParam) >= 0) {
            row = std::min<int>(wParam, combo->count());
        } else if (msg == CB_ADDSTRING && (h.control->options & OptSort)) {
            row = sortedPlace(combo->count(), text, textAt);
        }
        // Must be read before the insert, which can change the current index.
        int current = combo->currentIndex();
        // The Windows-1252 bytes go in beside the converted text. insertItem files them under
        // Qt::UserRole, so kItemTextRole has to be that role for textAt to find them.
        combo->insertItem(row, fromCp1252(text), QByteArray(text.data(), static_cast<qsizetype>(text.size())));
        // Qt makes the first item current by itself; the list opens with nothing chosen.
        combo->setCurrentIndex(current < 0 ? -1 : (row <= current ? current + 1 : current));
        return row;
    }
    case CB_DELETESTRING:
        if (wParam >= combo->count()) {
            return CB_ERR;
        }
        combo->removeItem(wParam);
        return combo->count();
    case CB_RESETCONTENT:
        combo->clear();
        return 0;
    case CB_GETCOUNT:
        return combo->count();
    case CB_GETCURSEL:
        return combo->currentIndex() < 0 ? CB_ERR : combo->currentIndex();
    case CB_SETCURSEL:
        // Both a negative row and one past the end clear the choice and return CB_ERR, whereas
        // LB_SETCURSEL returns 0 for the negative one.
        if (static_cast<std::int16_t>(wParam) < 0 || wParam >= combo->count()) {
            combo->setCurrentIndex(-1);
            return CB_ERR;
        }
        combo->setCurrentIndex(wParam);
        return wParam;
    case CB_GETLBTEXT:
        // The string from textAt is a temporary, but it lives until the whole expression is done,
        // so the view passed on stays valid during the copy.
        return wParam < combo->count() ? copyWholeText(textAt(wParam), lParam) : CB_ERR;
    case CB_GETLBTEXTLEN:
        return wParam < combo->count() ? static_cast<LRESULT>(textAt(wParam).size()) : CB_ERR;
    case CB_FINDSTRING: {
        std::string prefix = textParam(lParam);
        for (int row = 0; row < combo->count(); ++row) {
            if (compareText(textAt(row).substr(0, prefix.size()), prefix) == 0) {
                return row;
            }
        }
        return CB_ERR;
    }
    default:
        return DefWindowProc(h.hwnd, msg, wParam, lParam);
    }
}

// ---- Edits and buttons ----

LRESULT editMessage(Host& h, UINT msg, WPARAM wParam, LPARAM lParam) {
    QWidget* w = h.widget;
    switch (msg) {
    case EM_LIMITTEXT:
        // In Windows-1252 bytes; text the program sets is not held to it.
        if (auto* line = dynamic_cast<LineEdit*>(w)) {
            // Zero asks for the largest limit, not for an edit that takes no text.
            line->setLimit(wParam == 0 ? 32767 : static_cast<int>(wParam));
        } else if (auto* plain = dynamic_cast<PlainEdit*>(w)) {
            plain->setLimit(wParam == 0 ? 32767 : static_cast<int>(wParam));
        }
        return 0;
    case EM_SETSEL: {
        // Both ends travel in lParam as signed 16-bit halves. A negative end means the end of the
        // text and a negative start means 0, so 0 and -1 on a text of 5 characters select all 5.
        // Larger values are cut to the length.
        int start = static_cast<std::int16_t>(LOWORD(static_cast<DWORD>(lParam)));
        int end = static_cast<std::int16_t>(HIWORD(static_cast<DWORD>(lParam)));
        if (auto* line = qobject_cast<QLineEdit*>(w)) {
            int n = static_cast<int>(line->text().size());
            end = end < 0 ? n : std::min(end, n);
            start = start < 0 ? 0 : std::min(start, n);
            line->setSelection(start, end - start);
        } else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
            QTextCursor cursor = plain->textCursor();
            int n = static_cast<int>(plain->toPlainText().size());
            cursor.setPosition(start < 0 ? 0 : std::min(start, n));
            // KeepAnchor leaves the anchor at the start set above and moves only the caret, which
            // makes the selection.
            cursor.setPosition(end < 0 ? n : std::min(end, n), QTextCursor::KeepAnchor);
            plain->setTextCursor(cursor);
        }
        return 0;
    }
    case EM_GETSEL: {
        int start = 0;
        int end = 0;
        if (auto* line = qobject_cast<QLineEdit*>(w)) {
            // QLineEdit gives -1 as the selection start when nothing is selected, so the caret
            // position stands in for both ends.
            start = line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
            end = line->hasSelectedText() ? line->selectionEnd() : start;
        } else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
            start = plain->textCursor().selectionStart();
            end = plain->textCursor().selectionEnd();
        }
        return MAKELONG(static_cast<WORD>(start), static_cast<WORD>(end));
    }
    case EM_GETLINECOUNT:
        if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
            return plain->document()->blockCount();
        }
        return 1;
    default:
        return DefWindowProc(h.hwnd, msg, wParam, lParam);
    }
}

LRESULT buttonMessage(Host& h, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* button = qobject_cast<QAbstractButton*>(h.widget);
    switch (msg) {
    case BM_GETCHECK:
        return button && button->isCheckable() && button->isChecked() ? BST_CHECKED : BST_UNCHECKED;
    case BM_SETCHECK:
        if (button && button->isCheckable()) {
            // Any value but 0 checks the button. Qt emits toggled for this but not clicked, which
            // is kept for real clicks and click().
            button->setChecked(wParam != 0);
        }
        return 0;
    case BM_SETSTYLE:
        if (auto* push = qobject_cast<QPushButton*>(h.widget)) {
            // Only the low four bits hold the kind of button, so other style bits do not matter:
            // 0x11 still gives 1. The control's own flag and Qt's default state are set together
            // to stay in step.
            h.control->defaultButton = (wParam & 0x0F) == 1;
            push->setDefault(h.control->defaultButton);
        }
        return 0;
    default:
        return DefWindowProc(h.hwnd, msg, wParam, lParam);
    }
}

} // namespace platform::gui
