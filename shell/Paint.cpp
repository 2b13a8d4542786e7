// SPDX-License-Identifier: GPL-3.0-or-later
// The paint of the map window: the map, at most one state painted over in dark green, the placement
// marker, and every city's marker from the city tables; and the timer that opens the About dialog
// once, a quarter of a second after the first paint.
#include "shell/Orbis.h"

namespace {

// The island state and the state of two peninsulas each have a second part that a fill started at one
// of their cities cannot reach: a second seed lies in it.
constexpr std::int16_t ISLANDSTATE = 13;
constexpr POINT ISLANDSEED = {61, 277};
constexpr std::int16_t PENINSULASTATE = 29;
constexpr POINT PENINSULASEED = {384, 87};

const COLORREF OUTLINE = RGB(0, 0, 0);

// The fill starts diagonally above and left of the city's marker, on the bare map: the markers are
// drawn after it. A FILLNDX that names no city fills nothing; the request is spent either way.
void fillState(HDC dc) {
    if (ISCITY(FILLNDX)) {
        const HGDIOBJ old = SelectObject(dc, HBRUSHFILL);
        FloodFill(dc, XPOS[FILLNDX] - 1, YPOS[FILLNDX] - 1, OUTLINE);
        if (T_STATE.stateno == ISLANDSTATE)
            FloodFill(dc, ISLANDSEED.x, ISLANDSEED.y, OUTLINE);
        if (T_STATE.stateno == PENINSULASTATE)
            FloodFill(dc, PENINSULASEED.x, PENINSULASEED.y, OUTLINE);
        SelectObject(dc, old);
    }
    FILLSTATE = 0;
}

// In index order, so that a later marker covers an earlier one where they overlap.
void drawMarkers(HDC dc) {
    for (int i = 0; i < NUMCITY; ++i) {
        const int colour = (CCLR[i] >= 0 && CCLR[i] <= MAXBUTCOLOR) ? CCLR[i] : 0;
        DRAWBITMAP(dc, SEL[i] == 1 ? CITYHBMP : CITYBMP[colour], XPOS[i], YPOS[i]);
    }
}

} // namespace

void (*ORBISFIRSTPAINTDONE)(HWND wnd) = nullptr;

LRESULT ORBISPAINT(HWND wnd) {
    PAINTSTRUCT ps;
    const HDC dc = BeginPaint(wnd, &ps);
    DRAWBITMAP(dc, USABMP, 0, 0);
    if (FILLSTATE == 1)
        fillState(dc);
    if (ADDCITY == 1)
        DRAWBITMAP(dc, CITYHBMP, MX, MY);
    drawMarkers(dc);
    EndPaint(wnd, &ps);
    if (BFIRSTTIME == 1) {
        BFIRSTTIME = 0;
        SetTimer(wnd, ABOUTTIMER, ABOUTDELAYMS, nullptr);
        if (ORBISFIRSTPAINTDONE != nullptr)
            ORBISFIRSTPAINTDONE(wnd);
    }
    return 0;
}

LRESULT ORBISTIMER(HWND wnd, WPARAM id) {
    if (id == ABOUTTIMER) {
        KillTimer(wnd, ABOUTTIMER);
        RUNABOUT(wnd);
    }
    return 0;
}

// Draws the whole bitmap at its natural size with its top-left corner at logical point (x, y).
void DRAWBITMAP(HDC dc, HBITMAP bitmap, int x, int y) {
    const HDC memory = CreateCompatibleDC(dc);
    const HGDIOBJ old = SelectObject(memory, bitmap);
    SetMapMode(memory, GetMapMode(dc));
    BITMAP bm = {};
    GetObject(bitmap, sizeof bm, &bm);
    POINT size = {static_cast<std::int16_t>(bm.bmWidth), static_cast<std::int16_t>(bm.bmHeight)};
    DPtoLP(dc, &size, 1);
    POINT origin = {0, 0};
    DPtoLP(memory, &origin, 1);
    BitBlt(dc, x, y, size.x, size.y, memory, origin.x, origin.y, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
}
