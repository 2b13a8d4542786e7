// SPDX-License-Identifier: GPL-3.0-or-later
// The calls to the help engine: the Help menu's three commands and the quit at shutdown. The help
// engine reports a missing help file itself; the results are not looked at.
#include "shell/Orbis.h"

namespace {
constexpr const char* ORBISHELP = "orbis.hlp";
constexpr const char* USINGHELP = "winhelp.hlp";
} // namespace

void HELPINDEX(HWND owner) { WinHelp(owner, ORBISHELP, HELP_INDEX, 0); }

void HELPKEYS(HWND owner) {
    static const char keyword[] = "keys";
    WinHelp(owner, ORBISHELP, HELP_KEY, reinterpret_cast<LPARAM>(keyword));
}

void HELPUSINGHELP(HWND owner) { WinHelp(owner, USINGHELP, HELP_INDEX, 0); }

void HELPQUIT(HWND owner) {
    WinHelp(owner, ORBISHELP, HELP_QUIT, 0);
    WinHelp(owner, USINGHELP, HELP_QUIT, 0);
}
