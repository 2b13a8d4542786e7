// SPDX-License-Identifier: GPL-3.0-or-later
// What the two information windows share: the place rule, the colours of the value texts, and the
// copy of a record field into a terminated text.
#pragma once

#include "shell/Platform.h"

#include <cstddef>
#include <cstring>

namespace orbdisp {

// A window for a place in the left part of the 640-pixel map moves to the right of the screen, with its
// outer size taken from the template's size in the system font's dialog units.
constexpr int LEFTPARTEND = 300;
constexpr int MOVEDX = 350;
constexpr int MOVEDY = 24;
void placeBeside(HWND dlg, int markerX, int widthUnits, int heightUnits);

// Value texts are dark blue on white.
constexpr COLORREF VALUETEXT = RGB(0, 64, 128);
constexpr COLORREF VALUEBACK = RGB(255, 255, 255);
BOOL valueColours(HDC dc);

// A record field of `width` bytes as a terminated text, whatever bytes the field holds.
template <std::size_t N> void fieldText(char (&out)[N], const char* field, std::size_t width) {
    static_assert(N > 0);
    const std::size_t n = width < N - 1 ? width : N - 1;
    std::size_t i = 0;
    while (i < n && field[i] != '\0')
        ++i;
    std::memcpy(out, field, i);
    out[i] = '\0';
}

void setField(HWND dlg, int id, const char* field, std::size_t width);

} // namespace orbdisp
