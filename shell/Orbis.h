// SPDX-License-Identifier: GPL-3.0-or-later
// Module ORBIS: the application shell. Start-up and shutdown (WINMAIN), the map window procedure
// ORBISMAIN with its paint, mouse and command handling, the settings file, help and the About dialog.
//
// The globals the modules share are in app/Globals.h. Every global here lives for the whole run and
// starts at 0, except BFIRSTTIME (1). The menu bar keeps the role of its classic name under a longer
// one, HMENUBAR, because the platform's handle type already carries the short one (HMENU).
#pragma once

#include "app/Dialogs.h"
#include "app/Globals.h"
#include "app/Templates.h"

#include <cstdint>

// ---- The picture of the About dialog ----
extern HBITMAP HABOUTBMP;   // the logo "about", only while the About dialog is open

// ---- Start-up state ----
constexpr int CCWDSIZE = 100;
extern char CCWD[CCWDSIZE]; // the current directory at start: the database directory, as bytes
extern LOGFONT CURSFONT;
extern HFONT HOLDSFONT;
extern HMENU HMENUBAR;      // menu 500
extern HMENU HMENUPOPUP;    // the Settings pop-up, position 2 of the menu bar
extern std::int16_t BFIRSTTIME;

// Status of a start refused because the current directory cannot serve as the database directory:
// longer than CCWD holds, or too long for the directory field of the database open request.
constexpr LONG STATUSCWDTOOLONG = -6;

// ---- Menu commands ----
enum : WORD {
    IDM_QUIZ = 501,
    IDM_LOCATECITY = 503,
    IDM_LOCATESTATE = 504,
    IDM_EXIT = 509,
    IDM_ADDSTATE = 510,
    IDM_UPDATESTATE = 511,
    IDM_ADDCITY = 512,
    IDM_UPDATECITY = 513,
    IDM_DELETECITY = 514,
    IDM_BUTTONCOLOR = 515,
    IDM_USERINFO = 516,
    IDM_SAVESETTINGS = 517,
    IDM_STATEINFO = 518,
    IDM_INQUIRECITY = 519,
    IDM_HELPINDEX = 590,
    IDM_HELPKEYS = 591,
    IDM_HELPHELP = 592,
    IDM_ABOUT = 599,
};

constexpr UINT ABOUTTIMER = 1;
constexpr UINT ABOUTDELAYMS = 250;

// ---- Functions ----
LRESULT ORBISMAIN(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
void SETUPFIXEDFONT();
void DRAWBITMAP(HDC dc, HBITMAP bitmap, int x, int y);

// Runs the About dialog over the main window, unless one is already open.
void RUNABOUT(HWND owner);

// Handlers of ORBISMAIN, one file each.
LRESULT ORBISCREATE(HWND wnd);
LRESULT ORBISDESTROY(HWND wnd);
LRESULT ORBISPAINT(HWND wnd);
LRESULT ORBISTIMER(HWND wnd, WPARAM id);
LRESULT ORBISLBUTTONDOWN(HWND wnd, LPARAM lParam);
LRESULT ORBISMOUSEMOVE();
LRESULT ORBISCOMMAND(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Help calls of the Help menu and of the destroy handling.
void HELPINDEX(HWND owner);
void HELPKEYS(HWND owner);
void HELPUSINGHELP(HWND owner);
void HELPQUIT(HWND owner);

// Settings file: reads the three preferences (start-up) and writes them (Save Settings).
void READSETTINGS();
void SAVESETTINGS();
// Sets the check marks of User Info and State Info from the preferences.
void SETSETTINGSCHECKS();

// Start-up pieces of WINMAIN.
void LOADGRAPHICS(HINSTANCE instance);
void RELEASEGRAPHICS();

// Called once at the end of the first paint when set: start-up is over from there on. It lets a
// measuring program see how long start-up takes; the program itself leaves it unset.
extern void (*ORBISFIRSTPAINTDONE)(HWND wnd);

// Puts every global of the program back to its value at program start (a new run in the same
// process): the shell's, the shared ones and every module's.
void ORBISRESETGLOBALS();
