// SPDX-License-Identifier: GPL-3.0-or-later
// Module ORBIS: the application shell. Start-up and shutdown (WINMAIN), the map window procedure
// ORBISMAIN with its paint, mouse and command handling, the settings file, help and the About dialog.
//
// Every global here lives for the whole run and starts at 0, except BFIRSTTIME (1) and the two name
// tables. Two globals keep the role of their classic names under a longer name, because the
// platform's handle types already carry the short ones: the dark-green fill brush is HBRUSHFILL (the
// type is HBRUSH) and the menu bar is HMENUBAR (the type is HMENU).
#pragma once

#include "shell/Platform.h"

#include <cstdint>

// ---- Pictures, cursors and brushes loaded at start-up ----
extern HINSTANCE HINST;
extern HBITMAP USABMP;      // the 640 x 400 map "usa"
extern HBITMAP CITYBMP[6];  // markers by colour index: red, blue, purple, light blue, yellow, gray
extern HBITMAP CITYHBMP;    // the highlighted marker "cityhigh"
extern HBITMAP DGRNBMP;     // the 8 x 8 dark-green pattern "dgrnbsh"
extern HBRUSH HBRUSHFILL;   // pattern brush made from DGRNBMP: the state fill
extern HCURSOR HCURSPEC;    // the placement cursor "placecur"
extern HCURSOR HCURNORM;    // the system arrow
extern HBRUSH HBRUSHWHITE;  // solid white: background of the value texts of the information windows
extern HBITMAP HABOUTBMP;   // the logo "about", only while the About dialog is open

// ---- Start-up state ----
constexpr int CCWDSIZE = 100;
extern char CCWD[CCWDSIZE]; // the current directory at start: the database directory, as bytes
extern LOGFONT CURSFONT;
extern HFONT HNEWSFONT;     // the small fixed font of the editing dialogs' edit fields
extern HFONT HOLDSFONT;
extern HMENU HMENUBAR;      // menu 500
extern HMENU HMENUPOPUP;    // the Settings pop-up, position 2 of the menu bar
extern std::int16_t BFIRSTTIME;

// Status of a start refused because the current directory cannot serve as the database directory:
// longer than CCWD holds, or too long for the directory field of the database open request.
constexpr LONG STATUSCWDTOOLONG = -6;

// ---- Dialog procedure instances (made at start-up, never freed) ----
extern FARPROC LPSTATEDISPPROC, LPCITYDISPPROC, LPQUIZPROC, LPCITYQUESPROC, LPSTATEQUESPROC, LPCAPPROC,
    LPSCOREPROC, LPCITYLISTPROC, LPSTATELISTPROC, LPADDSTATEPROC, LPUPDSTATEPROC, LPADDCITYPROC,
    LPUPDCITYPROC, LPCITYBUTPROC, LPCITYUSERPROC, LPCITYDISPUSERPROC, LPINQCITYSRCHPROC, LPINQCITYPOPPROC,
    LPABOUTPROC;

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

// The main menu and the About dialog template.
constexpr WORD MENU_MAIN = 500;
constexpr WORD DLG_ABOUT = 1;
constexpr UINT ABOUTTIMER = 1;
constexpr UINT ABOUTDELAYMS = 250;

// ---- Functions ----
LRESULT ORBISMAIN(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
void SETUPFIXEDFONT();
void DRAWBITMAP(HDC dc, HBITMAP bitmap, int x, int y);
BOOL ABOUTDLGPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);

// Runs the About dialog over the main window, unless one is already open.
void RUNABOUT(HWND owner);

// Runs a dialog of the program modally; a dialog whose procedure has no instance (its module is not
// part of this program) does not run and leaves the flags it would set as they are.
int RUNDIALOG(WORD templateId, HWND owner, FARPROC proc);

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
void MAKEPROCINSTANCES();

// Called once at the end of the first paint when set: start-up is over from there on. It lets a
// measuring program see how long start-up takes; the program itself leaves it unset.
extern void (*ORBISFIRSTPAINTDONE)(HWND wnd);

// Puts every global of the module back to its value at program start (a new run in the same process).
void ORBISRESETGLOBALS();
