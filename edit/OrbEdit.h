// SPDX-License-Identifier: GPL-3.0-or-later
// Module ORBEDIT: adding, updating and deleting cities, adding and updating states, the marker colour
// chooser and the notes editor. Every change reaches the database the moment its dialog is saved; the
// in-memory tables are changed just before the write (a failed write ends the program). Its dialog
// procedures are rows of the dialog table (app/Dialogs.h).
#pragma once

#include "app/Dialogs.h"
#include "app/Globals.h"
#include "app/Templates.h"

#include <cstdint>

// ---- The colour chooser and the notes editor ----
extern std::int16_t BUTCOLOR;           // marker colour index 0..5 being chosen
extern std::int16_t TEMPCOLOR;          // BUTCOLOR as it was when the chooser opened
extern const COLORREF BUTTEXTCOLOR[6];  // the chooser's labels, each in its marker's colour
constexpr int USERINFOMAX = 599;        // characters of notes kept, line breaks as CR LF
extern char CTEMPINFO[USERINFOMAX + 1]; // working copy of the notes of the city being edited
extern std::int16_t UPDUSERINFO;        // 1 = the editor was opened by Update City, 0 = by Add City


// ---- Add and update city ----
// The Add City dialog for a new marker at (MX, MY); placement mode ends when it closes.
void SETUPCITYADD(HWND wnd);
BOOL SAVECITYINFO(HWND dlg); // 1 = stored, 0 = refused (the dialog stays open)

// The Update City dialog for city FILLNDX, whose record the city list read into T_CITY.
void SETUPCITYUPDATE(HWND wnd);
void CITYUPDDLGITEMS(HWND dlg);
void UPDATECITYINFO(HWND dlg);

// ---- Delete city ----
// Deletes the city of T_CITY (read by the city list) after a confirmation; a capital is refused.
void CITYDELETE(HWND wnd);

// ---- Add and update state ----
// The Update State dialog for the state of T_STATE (read by the state list), painted over on the map.
void SETUPSTATEUPD(HWND wnd);
void STATEUPDDLGITEMS(HWND dlg);
void UPDATESTATEINFO(HWND dlg);
// The Add State dialog (command 510), run only while fewer than 51 states are on file.
BOOL SAVESTATEINFO(HWND dlg); // 1 = stored, 0 = refused (the dialog stays open)

// Puts every global of the module back to its value at program start.
void ORBEDITRESETGLOBALS();
