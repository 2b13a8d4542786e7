// SPDX-License-Identifier: GPL-3.0-or-later
// Module ORBDISP: the state and city information windows, each run modally over the map from the
// record that the caller has already loaded into T_STATE (and T_CITY). Their procedures are rows of
// the dialog table (app/Dialogs.h).
#pragma once

#include "app/Dialogs.h"
#include "app/Globals.h"
#include "app/Templates.h"

// The state of T_STATE, painted over on the map with its capital highlighted while its window is open.
void SETUPSTATEDLG(HWND wnd);

// The city of T_CITY (table index SELNDX) with its marker highlighted; from its window the user opens
// the city's notes or goes on to its state.
void SETUPCITYDLG(HWND wnd);
