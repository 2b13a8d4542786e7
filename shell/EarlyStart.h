// SPDX-License-Identifier: GPL-3.0-or-later
// The database opened and the city and state tables filled ahead of the map window: the program's
// main() runs ORBISEARLYSTART on a helper thread while the toolkit starts (platform/core/EarlyWork.h),
// and WINMAIN takes what it found at the steps where start-up decides on it, in their order: the
// second copy (step 1) before anything, the display (the window's creation), then the open, then the
// tables. Nothing is decided or shown in ORBISEARLYSTART itself; a box that the I/O error path asks
// for while it fills the tables is held and shown by WINMAIN at the table step.
#pragma once

#include "app/Platform.h"

struct EARLYSTARTRESULT {
    BOOL BRAN;          // ORBISEARLYSTART has run for this start and its result is not taken yet
    LONG LOPENSTATUS;   // the open's status: DBOPEN's, or STATUSCWDTOOLONG; 0 = open
    BOOL BTABLESFILLED; // both loaders gave 1
};

// Run once per start, before the window exists. A second copy (previous instance not 0) starts
// nothing and touches no database. Otherwise it takes the current directory into CCWD, opens the
// database there (HDB) and, when it opened, fills the tables.
void ORBISEARLYSTART(HINSTANCE instance, HINSTANCE previous);

// The result of this start's ORBISEARLYSTART, running it now on the calling thread when no helper ran
// it (a program that calls WINMAIN itself); taking it makes the next start run it again.
EARLYSTARTRESULT TAKEEARLYSTART(HINSTANCE instance, HINSTANCE previous);
