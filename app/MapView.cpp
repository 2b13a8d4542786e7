// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/MapView.h"

#include "app/Globals.h"

namespace app {

void repaintMap(HWND wnd) {
    InvalidateRect(wnd, nullptr, FALSE);
    UpdateWindow(wnd);
}

void repaintMarker(HWND wnd, std::int16_t x, std::int16_t y) {
    // The right and bottom edges are exclusive: x = 10 gives 10 to 16, which covers pixels 10 to
    // 15.
    const RECT square = {x, y, static_cast<std::int16_t>(x + MARKERSIZE), static_cast<std::int16_t>(y + MARKERSIZE)};
    InvalidateRect(wnd, &square, FALSE);
    UpdateWindow(wnd);
}

void endPlacement() {
    SetCursor(HCURNORM);
    ADDCITY = 0;
}

void placeBeside(HWND dlg, int markerX, Beside where, int widthUnits, int heightUnits) {
    if (markerX >= LEFTPARTEND)
        return;
    const DWORD units = static_cast<DWORD>(GetDialogBaseUnits());
    // Multiplying before dividing by 4 keeps the fraction: 150 units at a base width of 8, with
    // frame 2, give 302 pixels.
    const int width = widthUnits * LOWORD(units) / 4 + where.frame;
    const int height = heightUnits * HIWORD(units) / 8 + where.frame;
    // SWP_NOZORDER has the 0 handle ignored, so the stacking order stays.
    SetWindowPos(dlg, 0, where.x, where.y, width, height, SWP_NOZORDER);
}

} // namespace app
