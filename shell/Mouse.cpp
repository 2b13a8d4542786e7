// SPDX-License-Identifier: GPL-3.0-or-later
// The mouse on the map: a left click on a marker shows the city (or, with State Info on, its state);
// in placement mode the pointer is the placement cursor and a click beside every marker places the
// new city.
#include "shell/Orbis.h"

#include "app/MapView.h"

#include "display/OrbDisp.h"
#include "edit/OrbEdit.h"

namespace {

// The first city, in index order, whose 7 x 7 test area (one pixel wider and taller than its marker)
// holds the point; NUMCITY when none does. Later cities are not looked at, even where they overlap.
std::int16_t hitCity(std::int16_t x, std::int16_t y) {
    for (std::int16_t i = 0; i < NUMCITY; ++i) {
        if (XPOS[i] <= x && x <= XPOS[i] + app::MARKERSIZE && YPOS[i] <= y && y <= YPOS[i] + app::MARKERSIZE)
            return i;
    }
    return NUMCITY;
}

// Placement mode ends with the first click that hits no marker, whether the city is then saved or not:
// Add City ends it when it closes.
void placeCity(HWND wnd) {
    SETUPCITYADD(wnd);
}

} // namespace

LRESULT ORBISLBUTTONDOWN(HWND wnd, LPARAM lParam) {
    MX = static_cast<std::int16_t>(LOWORD(static_cast<DWORD>(lParam)));
    MY = static_cast<std::int16_t>(HIWORD(static_cast<DWORD>(lParam)));
    const std::int16_t city = hitCity(MX, MY);
    SELNDX = city;
    if (city == NUMCITY) {
        if (ADDCITY == 1)
            placeCity(wnd);
        return 0;
    }
    char key[8];
    MAKECOORDS(XPOS[city], YPOS[city], key);
    GETCITYPOS(key);
    GETSTATE(T_CITY.stateno);
    // After a failed read the database is closed and the program is ending: the buffers are stale, so
    // no window opens on them.
    if (BPROGRAMENDING)
        return 0;
    if (DISPSTATEINFO == 1)
        SETUPSTATEDLG(wnd);
    else
        SETUPCITYDLG(wnd);
    return 0;
}

LRESULT ORBISMOUSEMOVE() {
    if (ADDCITY == 1)
        SetCursor(HCURSPEC);
    return 0;
}
