// SPDX-License-Identifier: GPL-3.0-or-later
// ORBIO: the record access of Orbis. Every database read and write of the program passes through one
// of these functions; each calls the database client with HDB, keeps the call's status in DWSTATUS
// and acts on it. A failure of a read by key, of the first read of a scan, or of an add, update or
// delete takes the I/O error path DOIOERR: the fatal box, the database closed, the program ending.
#pragma once

#include "geodata/Records.h"
#include "platform/core/Types.h"

#include <cstdint>

extern City2 T_CITY;   // every City2 read lands here, every City2 write is taken from here
extern State2 T_STATE; // likewise for State2
extern LONG DWSTATUS;  // status of the last database call, 0 = success
extern HWND HDB;       // the database handle (the server window), from DBOPEN
extern HWND HWNDMAIN;  // the main window, 0 until start-up has shown it
// Set once the I/O error path has run: the database is closed and the program is ending. Handlers
// that would open a window test it first, since the record buffers may be stale.
extern BOOL BPROGRAMENDING;

void GETCITYPOS(char* key);   // key: 8-byte map position key buffer
BOOL GETCITYCITY(char* name); // name: 20-byte buffer; 1 = read, 0 = not (no message)
void GETSTATE(std::int16_t stateno);
void GETSTATESTATE(char* name); // name: 21-byte buffer
void GETCITYFIRST();
BOOL GETCITYNEXT(); // 1 = read, 0 = end of the records
void ADDCITYIO();
void UPDATECITY();
void DELETECITY();
void GETSTATEFIRST();
BOOL GETSTATENEXT(); // 1 = read, 0 = end of the records
void UPDATESTATE();
void ADDSTATEIO();

// The I/O error path: the box "IO Error." with the status (once), and WM_DESTROY to the main window.
void DOIOERR();
