// SPDX-License-Identifier: GPL-3.0-or-later
// Module ORBDISP: the state and city information windows, each run modally over the map from the
// record that the caller has already loaded into T_STATE (and T_CITY).
#pragma once

#include "shell/Platform.h"

// The state of T_STATE, painted over on the map with its capital highlighted while its window is open.
void SETUPSTATEDLG(HWND wnd);
BOOL STATEDISPDLGPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);

// The city of T_CITY (table index SELNDX) with its marker highlighted; from its window the user opens
// the city's notes or goes on to its state.
void SETUPCITYDLG(HWND wnd);
BOOL CITYDISPDLGPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL CITYDISPUSERDLGPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);

constexpr WORD DLG_STATEDISP = 100;
constexpr WORD DLG_CITYDISP = 200;
constexpr WORD DLG_CITYDISPUSER = 330;
