// SPDX-License-Identifier: GPL-3.0-or-later
// The fields of the Add City (template 220) and Update City (template 240) dialogs: the same layout,
// the ids of 240 those of 220 plus 20.
#pragma once

#include "edit/EditCommon.h"
#include "geodata/Records.h"

#include <cstddef>

namespace orbedit {

constexpr int ADDCITYBASE = 220;
constexpr int UPDCITYBASE = 240;
// Id offsets within either dialog.
constexpr int CITYNAMEID = 1, CITYSTATEID = 2, CITYSAVEID = 14, CITYCANCELID = 13, CITYBUTTONID = 15,
              CITYUSERID = 16, CITYLASTFIELDID = 12;

// The descriptive fields, typed on adding and edited on updating, with the characters stored.
inline constexpr Field CITYFIELDS[] = {
    {3, offsetof(City2, population), sizeof(City2::population), 11},
    {4, offsetof(City2, county), sizeof(City2::county), 19},
    {5, offsetof(City2, founded), sizeof(City2::founded), 7},
    {6, offsetof(City2, location), sizeof(City2::location), 85},
    {7, offsetof(City2, industry1), sizeof(City2::industry1), 19},
    {8, offsetof(City2, industry2), sizeof(City2::industry2), 19},
    {9, offsetof(City2, industry3), sizeof(City2::industry3), 19},
    {10, offsetof(City2, industry4), sizeof(City2::industry4), 19},
    {11, offsetof(City2, college1), sizeof(City2::college1), 25},
    {12, offsetof(City2, college2), sizeof(City2::college2), 25},
};

inline char* cityField(City2& city, const Field& f) {
    return reinterpret_cast<char*>(&city) + f.offset;
}

// Opening of either dialog: the small font on the fields and each edit limited to its field.
void prepareCityFields(HWND dlg, int base);
// The descriptive fields from the dialog into the record, each cut to its stored length.
void readCityFields(HWND dlg, int base, City2& city);

} // namespace orbedit
