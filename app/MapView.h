// SPDX-License-Identifier: GPL-3.0-or-later
// The map window as the modules see it: the size of a marker, the repaints of the map and of one
// marker, the end of placement mode, and the rule that moves a window about a place out of the
// place's way.
#pragma once

#include "app/Platform.h"

#include <cstdint>

namespace app {

// A marker is a MARKERSIZE x MARKERSIZE square whose top-left pixel is the city's position.
inline constexpr int MARKERSIZE = 6;

// Repaints, without erasing and at once, the whole map or the marker square at (x, y).
void repaintMap(HWND wnd);
void repaintMarker(HWND wnd, std::int16_t x, std::int16_t y);

// Placement mode ends: the pointer is the arrow again and a click shows a city.
void endPlacement();

// A window about a place in the left part of the 640-pixel map, whose left edge this is, moves to the
// right of the screen: to (x, y), with its outer size taken from the template's size in the system
// font's dialog units plus `frame` pixels each way.
inline constexpr int LEFTPARTEND = 300;
struct Beside {
    int x;
    int y;
    int frame;
};
void placeBeside(HWND dlg, int markerX, Beside where, int widthUnits, int heightUnits);

} // namespace app
