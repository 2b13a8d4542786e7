// SPDX-License-Identifier: GPL-3.0-or-later
// The fields of the Add State (template 120) and Update State (template 140) dialogs: the same rows,
// the ids of 140 those of 120 plus 20.
#pragma once

#include "edit/EditCommon.h"
#include "geodata/Records.h"

#include <cstddef>

namespace orbedit {

constexpr int ADDSTATEBASE = 120;
constexpr int UPDSTATEBASE = 140;
constexpr int STATENAMEID = 1, STATECAPITALID = 5, STATELASTFIELDID = 13;
constexpr std::size_t STATECAPITALSTORED = 19;

// Every field but the name and the capital, which an update never changes.
inline constexpr Field STATEFIELDS[] = {
    {2, offsetof(State2, nickname), sizeof(State2::nickname), 20},
    {3, offsetof(State2, population), sizeof(State2::population), 11},
    {4, offsetof(State2, area), sizeof(State2::area), 11},
    {6, offsetof(State2, tree), sizeof(State2::tree), 19},
    {7, offsetof(State2, bird), sizeof(State2::bird), 19},
    {8, offsetof(State2, flower), sizeof(State2::flower), 19},
    {9, offsetof(State2, motto), sizeof(State2::motto), 44},
    {10, offsetof(State2, industry1), sizeof(State2::industry1), 19},
    {11, offsetof(State2, industry2), sizeof(State2::industry2), 19},
    {12, offsetof(State2, industry3), sizeof(State2::industry3), 19},
    {13, offsetof(State2, industry4), sizeof(State2::industry4), 19},
};

inline char* stateField(State2& state, const Field& f) {
    return reinterpret_cast<char*>(&state) + f.offset;
}

// Opening of either dialog: the small font on the fields and each edit limited to its field.
void prepareStateFields(HWND dlg, int base);
// Those fields from the dialog into the record, each cut to its stored length.
void readStateFields(HWND dlg, int base, State2& state);

// A dialog about a state moves to the right when its capital lies in the left part of the map.
void placeByCapital(HWND dlg);

} // namespace orbedit
