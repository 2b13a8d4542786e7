// SPDX-License-Identifier: GPL-3.0-or-later
#include "edit/EditCommon.h"

#include "app/Globals.h"

#include <algorithm>
#include <cstring>

namespace orbedit {

void giveFont(HWND dlg, int first, int last) {
    // Both ends are included, so a caller passes the same id twice to reach a single control.
    for (int id = first; id <= last; ++id)
        if (GetDlgItem(dlg, id) != 0)
            SendDlgItemMessage(dlg, id, WM_SETFONT, static_cast<WPARAM>(HNEWSFONT), 0);
}

void limitText(HWND dlg, int id, std::size_t chars) {
    // This limit holds for what the user types, not for text the program sets, so readText still
    // cuts to the stored length.
    SendDlgItemMessage(dlg, id, EM_LIMITTEXT, static_cast<WPARAM>(chars), 0);
}

void putText(char* field, std::size_t width, std::size_t stored, const char* text) {
    const std::size_t keep = std::min(stored, width - 1);
    // The bounded scan lets the source fill its field with no terminator.
    const std::size_t n = strnlen(text, keep);
    std::memcpy(field, text, n);
    // As n never exceeds keep, at least one zero is written: 5 characters with keep 19 clear bytes
    // 5 to 19.
    std::memset(field + n, 0, keep + 1 - n);
}

void readText(HWND dlg, int id, char* field, std::size_t width, std::size_t stored) {
    char text[1024];
    const std::size_t keep = std::min({stored, width - 1, sizeof text - 1});
    // The count passed includes the terminator, hence the one added to keep.
    GetDlgItemText(dlg, id, text, static_cast<int>(keep + 1));
    putText(field, width, keep, text);
}

void refuse(HWND dlg, const char* text) {
    MessageBox(dlg, text, "-- ERROR --", MB_OK | MB_ICONEXCLAMATION);
}

std::int16_t validColour(std::int16_t colour) {
    return (colour >= 0 && colour <= MAXBUTCOLOR) ? colour : 0;
}

} // namespace orbedit
