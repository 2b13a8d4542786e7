// SPDX-License-Identifier: GPL-3.0-or-later
// The globals that several modules of Orbis read and set: the pictures loaded at start-up, the
// preferences of orbis.ini, the map state the paint reads, and the flags the lists and the inquiry
// leave for the windows that follow them. Every one lives for the whole run and starts at 0.
//
// The dark-green fill brush keeps the role of its classic name under a longer one, HBRUSHFILL, because
// the platform's handle type already carries the short one (HBRUSH).
#pragma once

#include "app/Platform.h"

#include <cstdint>

// ---- Pictures, cursors, brushes and fonts loaded at start-up ----
extern HINSTANCE HINST;
extern HBITMAP USABMP;      // the 640 x 400 map "usa"
extern HBITMAP CITYBMP[6];  // markers by colour index: red, blue, purple, light blue, yellow, gray
extern HBITMAP CITYHBMP;    // the highlighted marker "cityhigh"
extern HBITMAP DGRNBMP;     // the 8 x 8 dark-green pattern "dgrnbsh"
extern HBRUSH HBRUSHFILL;   // pattern brush made from DGRNBMP: the state fill
extern HCURSOR HCURSPEC;    // the placement cursor "placecur"
extern HCURSOR HCURNORM;    // the system arrow
extern HBRUSH HBRUSHWHITE;  // solid white: background of the value texts of the information windows
extern HFONT HNEWSFONT;     // the small fixed font of the editing dialogs' edit fields

// ---- Preferences (orbis.ini) ----
extern std::int16_t DEFBUTCOLOR;   // default marker colour index for a new city
extern std::int16_t DISPUSERINFO;  // 1 = the city window opens the notes by itself
extern std::int16_t DISPSTATEINFO; // 1 = a click on a marker shows the city's state
extern const char* const CPZBUTNAME[6];
extern const char* const CPZBOOLNAME[2];

// ---- Map state read by the paint ----
extern std::int16_t FILLSTATE; // 1 = fill the state of FILLNDX in the next paint (one-shot)
extern std::int16_t ADDCITY;   // 1 = placement mode
extern std::int16_t MX, MY;    // the last left button press in the window

// ---- What a list or the inquiry leaves for the window that follows ----
extern std::int16_t CITYSELECTED;  // 1 = a city was chosen in a list
extern std::int16_t STATESELECTED; // 1 = a state was chosen (or the city window's state button pressed)
extern std::int16_t NINQTYPE;      // the pending inquiry (lists/OrbInq.h)

// Puts every global above and every dialog procedure instance back to its value at program start.
void APPRESETGLOBALS();
