// SPDX-License-Identifier: GPL-3.0-or-later
// The globals of module ORBEDIT with their values at program start.
#include "edit/OrbEdit.h"

#include <cstring>

std::int16_t BUTCOLOR = 0;
std::int16_t TEMPCOLOR = 0;
// Red, Blue, Purple, Light Blue, Yellow, Gray: the colours of the marker bodies.
const COLORREF BUTTEXTCOLOR[6] = {RGB(128, 0, 0),   RGB(0, 0, 255),   RGB(255, 0, 255),
                                  RGB(0, 255, 255), RGB(255, 255, 0), RGB(128, 128, 128)};
char CTEMPINFO[USERINFOMAX + 1] = {};
std::int16_t UPDUSERINFO = 0;

void ORBEDITRESETGLOBALS() {
    BUTCOLOR = TEMPCOLOR = 0;
    std::memset(CTEMPINFO, 0, sizeof CTEMPINFO);
    UPDUSERINFO = 0;
}
