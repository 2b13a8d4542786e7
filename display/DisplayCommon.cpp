// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/DisplayCommon.h"

#include "app/Globals.h"

namespace orbdisp {

BOOL valueColours(HDC dc) {
    SetTextColor(dc, VALUETEXT);
    SetBkColor(dc, VALUEBACK);
    // The brush goes back as the WM_CTLCOLOR result and paints the control's background.
    return static_cast<BOOL>(HBRUSHWHITE);
}

} // namespace orbdisp
