// SPDX-License-Identifier: GPL-3.0-or-later
// The numbers of the main menu and of every dialog template of Orbis (resources/dialogs/), each written
// once. The numbers of a template's controls stay with the module that runs it.
#pragma once

#include "platform/core/Types.h"

constexpr WORD MENU_MAIN = 500;

// The shell
constexpr WORD DLG_ABOUT = 1;

// The information windows
constexpr WORD DLG_STATEDISP = 100;
constexpr WORD DLG_CITYDISP = 200;
constexpr WORD DLG_CITYDISPUSER = 330;

// Editing
constexpr WORD DLG_ADDSTATE = 120;
constexpr WORD DLG_UPDSTATE = 140;
constexpr WORD DLG_ADDCITY = 220;
constexpr WORD DLG_UPDCITY = 240;
constexpr WORD DLG_CITYBUT = 300;
constexpr WORD DLG_CITYUSER = 320;

// The inquiry and the lists
constexpr WORD DLG_INQUIRE = 340;
constexpr WORD DLG_INQRANGE = 350;
constexpr WORD DLG_CITYLIST = 740;
constexpr WORD DLG_STATELIST = 750;

// The quiz
constexpr WORD DLG_QUIZ = 600;
constexpr WORD DLG_CITYQUES = 700;
constexpr WORD DLG_STATEQUES = 710;
constexpr WORD DLG_CAPQUES = 720;
constexpr WORD DLG_SCORE = 730;
