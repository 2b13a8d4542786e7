// SPDX-License-Identifier: GPL-3.0-or-later
// ORBISERR: the fatal error box of Orbis.
#pragma once

// Shows the text, a line "Error Code:  " and DWSTATUS in signed decimal, under the caption
// "ORBIS ERROR" with the exclamation icon, owned by HWNDMAIN (no owner while it is 0). Before the box
// it closes the database (DBCLOSE), which also ends the server. It does not end the program itself.
void ORBISERR(const char* text);
