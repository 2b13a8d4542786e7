// SPDX-License-Identifier: GPL-3.0-or-later
// What the two information windows share: where a window about a place on the left of the map goes,
// and the colours of the value texts.
#pragma once

#include "app/MapView.h"

namespace orbdisp {

// The information windows move to (350, 24), their outer size the template's.
constexpr app::Beside BESIDE = {350, 24, 0};

// Value texts are dark blue on white.
constexpr COLORREF VALUETEXT = RGB(0, 64, 128);
constexpr COLORREF VALUEBACK = RGB(255, 255, 255);
BOOL valueColours(HDC dc);

} // namespace orbdisp
