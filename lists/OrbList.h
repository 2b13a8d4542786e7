// SPDX-License-Identifier: GPL-3.0-or-later
// Modules ORBLIST and ORBINQ: the pick lists of cities and states and the city inquiry. The flags they
// leave for the menu commands and the information windows are shared globals (app/Globals.h), their
// procedures rows of the dialog table (app/Dialogs.h).
#pragma once

#include "app/Dialogs.h"
#include "app/Globals.h"
#include "app/Templates.h"

#include <cstdint>


// ---- ORBLIST: the city list (template 740) and the state list (template 750) ----
//
// Each list is modal, owned by the main window, and lives for one choice. On a choice the state list
// leaves the state in T_STATE and STATESELECTED 1; the city list leaves the city in T_CITY, its state
// in T_STATE, its table index in SELNDX and FILLNDX, and CITYSELECTED 1. Cancel leaves the flag 0.

// A city item is the city name, ",  " and its state's name: at most 19 + 3 + 20 characters.
constexpr int CITYITEMSIZE = 43;

// One item for every city of the tables, in table order (the list sorts them).
void CITYLIST(HWND list);
// Adds the item of one city; reads the state's record into T_STATE for its name. Gives 0 when that
// read failed (the I/O error path has run) and nothing was added.
BOOL COMBCITYSTATE(HWND list, const char* city, std::int16_t stateno);
// Splits an item at its last ",  ": the city name before it (into 20 bytes), the state name after it
// (into 21 bytes), each cut to its field. Gives 0, with both outputs empty, when the item holds no
// ",  ".
BOOL PARSECS(const char* item, char (&city)[20], char (&state)[21]);
// Loads the named state into T_STATE, finds the city of that name in that state in the tables, sets
// SELNDX and FILLNDX to its index and writes its map position key (8 bytes). Gives 0, changing
// neither index nor key, when no city of the tables matches.
BOOL FINDSTATE(const char* city, char (&state)[21], char (&key)[8]);
