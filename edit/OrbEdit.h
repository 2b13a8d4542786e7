// SPDX-License-Identifier: GPL-3.0-or-later
// Module ORBEDIT: adding, updating and deleting cities, adding and updating states, the marker colour
// chooser and the notes editor. Every change reaches the database the moment its dialog is saved; the
// in-memory tables are changed just before the write (a failed write ends the program).
#pragma once

#include "shell/Platform.h"

#include <cstdint>

// ---- The colour chooser and the notes editor ----
extern std::int16_t BUTCOLOR;           // marker colour index 0..5 being chosen
extern std::int16_t TEMPCOLOR;          // BUTCOLOR as it was when the chooser opened
extern const COLORREF BUTTEXTCOLOR[6];  // the chooser's labels, each in its marker's colour
constexpr int USERINFOMAX = 599;        // characters of notes kept, line breaks as CR LF
extern char CTEMPINFO[USERINFOMAX + 1]; // working copy of the notes of the city being edited
extern std::int16_t UPDUSERINFO;        // 1 = the editor was opened by Update City, 0 = by Add City

BOOL CITYBUTDLGPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL CITYUSERDLGPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);

// ---- Add and update city ----
// The Add City dialog for a new marker at (MX, MY); placement mode ends when it closes.
void SETUPCITYADD(HWND wnd);
BOOL ADDCITYDLGPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL SAVECITYINFO(HWND dlg); // 1 = stored, 0 = refused (the dialog stays open)

// The Update City dialog for city FILLNDX, whose record the city list read into T_CITY.
void SETUPCITYUPDATE(HWND wnd);
BOOL UPDCITYDLGPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
void CITYUPDDLGITEMS(HWND dlg);
void UPDATECITYINFO(HWND dlg);

// ---- Delete city ----
// Deletes the city of T_CITY (read by the city list) after a confirmation; a capital is refused.
void CITYDELETE(HWND wnd);

// ---- Add and update state ----
// The Update State dialog for the state of T_STATE (read by the state list), painted over on the map.
void SETUPSTATEUPD(HWND wnd);
BOOL UPDSTATEDLGPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
void STATEUPDDLGITEMS(HWND dlg);
void UPDATESTATEINFO(HWND dlg);
// The Add State dialog (command 510), run only while fewer than 51 states are on file.
BOOL ADDSTATEDLGPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL SAVESTATEINFO(HWND dlg); // 1 = stored, 0 = refused (the dialog stays open)

// The templates.
constexpr WORD DLG_ADDSTATE = 120;
constexpr WORD DLG_UPDSTATE = 140;
constexpr WORD DLG_ADDCITY = 220;
constexpr WORD DLG_UPDCITY = 240;
constexpr WORD DLG_CITYBUT = 300;
constexpr WORD DLG_CITYUSER = 320;

// Puts every global of the module back to its value at program start.
void ORBEDITRESETGLOBALS();
