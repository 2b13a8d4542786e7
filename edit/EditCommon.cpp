// SPDX-License-Identifier: GPL-3.0-or-later
#include "edit/EditCommon.h"

#include "shell/Orbis.h"

#include <algorithm>
#include <cstring>

namespace orbedit {

void placeRight(HWND dlg, int markerX, int widthUnits, int heightUnits) {
    if (markerX >= LEFTPARTEND)
        return;
    const DWORD units = static_cast<DWORD>(GetDialogBaseUnits());
    const int width = widthUnits * LOWORD(units) / 4 + 10;
    const int height = heightUnits * HIWORD(units) / 8 + 10;
    SetWindowPos(dlg, 0, MOVEDX, MOVEDY, width, height, SWP_NOZORDER);
}

void giveFont(HWND dlg, int first, int last) {
    for (int id = first; id <= last; ++id)
        if (GetDlgItem(dlg, id) != 0)
            SendDlgItemMessage(dlg, id, WM_SETFONT, static_cast<WPARAM>(HNEWSFONT), 0);
}

void limitText(HWND dlg, int id, std::size_t chars) {
    SendDlgItemMessage(dlg, id, EM_LIMITTEXT, static_cast<WPARAM>(chars), 0);
}

void putText(char* field, std::size_t width, std::size_t stored, const char* text) {
    const std::size_t keep = std::min(stored, width - 1);
    const std::size_t n = strnlen(text, keep);
    std::memcpy(field, text, n);
    std::memset(field + n, 0, keep + 1 - n);
}

void readText(HWND dlg, int id, char* field, std::size_t width, std::size_t stored) {
    char text[1024];
    const std::size_t keep = std::min({stored, width - 1, sizeof text - 1});
    GetDlgItemText(dlg, id, text, static_cast<int>(keep + 1));
    putText(field, width, keep, text);
}

void showText(HWND dlg, int id, const char* field, std::size_t width) {
    char text[1024];
    const std::size_t n = strnlen(field, std::min(width, sizeof text - 1));
    std::memcpy(text, field, n);
    text[n] = '\0';
    SetDlgItemText(dlg, id, text);
}

void refuse(HWND dlg, const char* text) {
    MessageBox(dlg, text, "-- ERROR --", MB_OK | MB_ICONEXCLAMATION);
}

namespace {

// The lower-case letter of a Windows-1252 character, or the character itself.
unsigned char lower(unsigned char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return static_cast<unsigned char>(c + 0x20);
    switch (c) {
    case 0x8A: // S with caron
    case 0x8C: // OE
    case 0x8E: // Z with caron
        return static_cast<unsigned char>(c + 0x10);
    case 0x9F: // Y with diaeresis
        return 0xFF;
    default:
        return c;
    }
}

} // namespace

bool sameIgnoringCase(const char* a, const char* b, std::size_t width) {
    for (std::size_t i = 0; i < width; ++i) {
        const auto ca = static_cast<unsigned char>(a[i]);
        const auto cb = static_cast<unsigned char>(b[i]);
        if (lower(ca) != lower(cb))
            return false;
        if (ca == '\0')
            return true;
    }
    return true;
}

std::int16_t validColour(std::int16_t colour) {
    return (colour >= 0 && colour <= MAXBUTCOLOR) ? colour : 0;
}

void repaintMap(HWND wnd) {
    InvalidateRect(wnd, nullptr, FALSE);
    UpdateWindow(wnd);
}

void repaintMarker(HWND wnd, std::int16_t x, std::int16_t y) {
    RECT square = {x, y, static_cast<std::int16_t>(x + 6), static_cast<std::int16_t>(y + 6)};
    InvalidateRect(wnd, &square, FALSE);
    UpdateWindow(wnd);
}

} // namespace orbedit
