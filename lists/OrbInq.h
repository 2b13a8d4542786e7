// SPDX-License-Identifier: GPL-3.0-or-later
// Module ORBINQ: the city inquiry. The Inquire City window (template 340) takes the criterion, the
// state list or the range window (template 350) its value, and the city list shows the cities that
// match, filled by a scan of every City2 record through the database server.
#pragma once

#include "app/Dialogs.h"
#include "app/Globals.h"
#include "app/Templates.h"

#include <cstdint>
#include <ctime>

// NINQTYPE (app/Globals.h): the request, served once by the next city list.
enum : std::int16_t { INQNONE = 0, INQBYSTATE = 1, INQBYPOP = 2, INQBYAGE = 3 };

// The range of the population and age inquiries, kept until the program ends.
constexpr int RANGETEXTSIZE = 20;
extern LONG LLOWRNG;  // low end, inclusive
extern LONG LHIGHRNG; // high end, inclusive
extern LONG LINC;     // the step of the arrows
extern char CLOWRNG[RANGETEXTSIZE];
extern char CHIGHRNG[RANGETEXTSIZE];
extern char CINC[RANGETEXTSIZE];
extern std::int16_t NSAVSTNO; // the state of the state inquiry, kept while the fill overwrites T_STATE


// The result list of a request (1, 2 or 3): its caption, which names the criterion, and its items.
// The city list calls it on its initialisation, once the request is consumed.
void INQRESULT(HWND dlg, HWND list, std::int16_t request);

// Fill a result list with the cities of state NSAVSTNO, of a population in the range, of an age in
// the range. A failed first read of the scan, or a failed state read for an item, takes the I/O error
// path and ends the fill; a failed later City2 read ends it quietly.
void INQSTATE(HWND list);
void INQPOP(HWND list);
void INQAGE(HWND list);

// The number of a population text: its digits alone, read in their order (0 without digits); a
// number beyond the signed 32-bit range gives the largest one. Reads at most `width` bytes.
LONG STRIPNONNUM(const char* text, std::size_t width = 12);

// The clock that the age inquiry reads its current year from (the calendar year of the local date).
// Tests set their own; nullptr is the system clock.
extern std::time_t (*INQCLOCK)();
