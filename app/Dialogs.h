// SPDX-License-Identifier: GPL-3.0-or-later
// Every dialog of Orbis that runs through a procedure instance, one row each: the instance and the
// dialog procedure it is made from. The instances, their declarations and their reset come from this
// table, and so do the procedures' declarations; start-up makes every instance from it
// (MAKEPROCINSTANCES). A new dialog is a row here and its template's number in app/Templates.h.
//
// A module runs another module's dialog through its instance, without naming the module: the instance
// is 0 when that module is not part of the program, and the dialog then does not run.
#pragma once

#include "app/Platform.h"

//   ROW(instance,           procedure)
#define ORBIS_DIALOGS(ROW)                         \
    ROW(LPSTATEDISPPROC,     STATEDISPDLGPROC)     \
    ROW(LPCITYDISPPROC,      CITYDISPDLGPROC)      \
    ROW(LPQUIZPROC,          QUIZDLGPROC)          \
    ROW(LPCITYQUESPROC,      CITYQUESDLGPROC)      \
    ROW(LPSTATEQUESPROC,     STATEQUESDLGPROC)     \
    ROW(LPCAPPROC,           CAPDLGPROC)           \
    ROW(LPSCOREPROC,         SCOREDLGPROC)         \
    ROW(LPCITYLISTPROC,      CITYLISTDLGPROC)      \
    ROW(LPSTATELISTPROC,     STATELISTDLGPROC)     \
    ROW(LPADDSTATEPROC,      ADDSTATEDLGPROC)      \
    ROW(LPUPDSTATEPROC,      UPDSTATEDLGPROC)      \
    ROW(LPADDCITYPROC,       ADDCITYDLGPROC)       \
    ROW(LPUPDCITYPROC,       UPDCITYDLGPROC)       \
    ROW(LPCITYBUTPROC,       CITYBUTDLGPROC)       \
    ROW(LPCITYUSERPROC,      CITYUSERDLGPROC)      \
    ROW(LPCITYDISPUSERPROC,  CITYDISPUSERDLGPROC)  \
    ROW(LPINQCITYSRCHPROC,   INQCITYSRCHDLGPROC)   \
    ROW(LPINQCITYPOPPROC,    INQCITYPOPDLGPROC)    \
    ROW(LPABOUTPROC,         ABOUTDLGPROC)

// The procedures, each defined by its module, and their instances (made at start-up, never freed).
#define ORBIS_DIALOG_DECLARATION(instance, procedure)                                                  \
    BOOL procedure(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);                                  \
    extern FARPROC instance;
ORBIS_DIALOGS(ORBIS_DIALOG_DECLARATION)
#undef ORBIS_DIALOG_DECLARATION

// Makes every instance of the table; the program's start-up calls it once, where every module is
// linked.
void MAKEPROCINSTANCES();
// Puts every instance back to 0, as at program start.
void RESETDIALOGS();

// Runs a dialog of the program modally; a dialog whose procedure has no instance (its module is not
// part of this program) does not run, gives -1 and leaves the flags it would set as they are.
int RUNDIALOG(WORD templateId, HWND owner, FARPROC proc);
