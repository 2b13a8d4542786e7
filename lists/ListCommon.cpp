// SPDX-License-Identifier: GPL-3.0-or-later
#include "lists/ListCommon.h"

#include <array>

namespace orblist {

namespace {

// The windows that asked to close and have not handled their close yet: a window of each template of
// one chain at most, so a few slots are enough.
std::array<HWND, 8> closeRequests = {};

} // namespace

Command commandKind(WPARAM id, LPARAM lParam, int listId, int cancelId) {
    const DWORD l = static_cast<DWORD>(lParam);
    if (id == IDOK || (id == static_cast<WPARAM>(listId) && HIWORD(l) == LBN_DBLCLK))
        return Command::Choice;
    if (id == IDCANCEL || id == static_cast<WPARAM>(cancelId))
        return Command::Cancel;
    return Command::Other;
}

bool selectedItem(HWND list, char* text, std::size_t size) {
    const LRESULT index = SendMessage(list, LB_GETCURSEL, 0, 0);
    if (index == LB_ERR)
        return false;
    const LRESULT length = SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length == LB_ERR || length < 0 || static_cast<std::size_t>(length) >= size)
        return false;
    return SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text)) !=
           LB_ERR;
}

void requestClose(HWND dlg) {
    forgetClose(dlg);
    for (HWND& slot : closeRequests)
        if (slot == 0) {
            slot = dlg;
            break;
        }
    PostMessage(dlg, WM_CLOSE, 0, 0);
}

bool closeRequested(HWND dlg) {
    for (HWND& slot : closeRequests)
        if (slot == dlg) {
            slot = 0;
            return true;
        }
    return false;
}

bool closing(HWND dlg) {
    for (HWND slot : closeRequests)
        if (slot == dlg)
            return true;
    return !IsWindowVisible(dlg);
}

void forgetClose(HWND dlg) {
    while (closeRequested(dlg)) {
    }
}

} // namespace orblist
