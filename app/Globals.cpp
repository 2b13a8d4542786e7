// SPDX-License-Identifier: GPL-3.0-or-later
// The shared globals with their values at program start.
#include "app/Globals.h"

#include "app/Dialogs.h"

#include <cstring>

HINSTANCE HINST = 0;
HBITMAP USABMP = 0;
HBITMAP CITYBMP[6] = {};
HBITMAP CITYHBMP = 0;
HBITMAP DGRNBMP = 0;
HBRUSH HBRUSHFILL = 0;
HCURSOR HCURSPEC = 0;
HCURSOR HCURNORM = 0;
HBRUSH HBRUSHWHITE = 0;
HFONT HNEWSFONT = 0;

std::int16_t DEFBUTCOLOR = 0;
std::int16_t DISPUSERINFO = 0;
std::int16_t DISPSTATEINFO = 0;
// Indexed like CITYBMP, so the order of the names must match the markers: index 3 is light blue in
// both.
const char* const CPZBUTNAME[6] = {"Red", "Blue", "Purple", "Light Blue", "Yellow", "Gray"};
const char* const CPZBOOLNAME[2] = {"No", "Yes"};

std::int16_t FILLSTATE = 0;
std::int16_t ADDCITY = 0;
std::int16_t MX = 0, MY = 0;

std::int16_t CITYSELECTED = 0;
std::int16_t STATESELECTED = 0;
std::int16_t NINQTYPE = 0;

// Clears the variables only: no bitmap, brush or font is deleted here. The two name tables are
// constant and need no reset.
void APPRESETGLOBALS() {
    HINST = 0;
    USABMP = 0;
    std::memset(CITYBMP, 0, sizeof CITYBMP);
    CITYHBMP = DGRNBMP = 0;
    HBRUSHFILL = HBRUSHWHITE = 0;
    HCURSPEC = HCURNORM = 0;
    HNEWSFONT = 0;
    DEFBUTCOLOR = DISPUSERINFO = DISPSTATEINFO = 0;
    FILLSTATE = ADDCITY = 0;
    MX = MY = 0;
    CITYSELECTED = STATESELECTED = NINQTYPE = 0;
    // After this RUNDIALOG gives -1 for an instance of the table until the instances are made
    // again.
    RESETDIALOGS();
}
