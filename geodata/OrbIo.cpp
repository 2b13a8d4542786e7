// SPDX-License-Identifier: GPL-3.0-or-later
// ORBIO: record access and the I/O error path.
#include "geodata/OrbIo.h"

#include "dbclient/DbTalk.h"
#include "dbprotocol/Status.h"
#include "platform/core/Api.h"
#include "geodata/OrbisErr.h"

City2 T_CITY;
State2 T_STATE;
LONG DWSTATUS = 0;
HWND HDB = 0;
HWND HWNDMAIN = 0;
BOOL BPROGRAMENDING = 0;

namespace {

constexpr INT16 CITYSIZE = sizeof(City2);
constexpr INT16 STATESIZE = sizeof(State2);

// A read or write whose failure ends the program.
void FATALONFAIL(LONG status) {
    DWSTATUS = status;
    if (status != 0)
        DOIOERR();
}

// The end of a scan, told apart from a failure: the server answers these two when nothing is left.
// Any other status of a later read means the server failed in the middle of the scan, which must not
// pass for the end of the records (part of the map would silently be missing).
BOOL SCANSTEP(LONG status) {
    DWSTATUS = status;
    if (status == 0)
        return 1;
    if (status != dbprotocol::ST_END && status != dbprotocol::ST_NOT_FOUND)
        DOIOERR();
    return 0;
}

} // namespace

void GETCITYPOS(char* key) {
    FATALONFAIL(XDBRECORDGETBYKEY(HDB, "City2", "pos", &T_CITY, CITYSIZE, key, 8));
}

BOOL GETCITYCITY(char* name) {
    DWSTATUS = XDBRECORDGETBYKEY(HDB, "City2", "city", &T_CITY, CITYSIZE, name, 20);
    return DWSTATUS == 0 ? 1 : 0;
}

void GETSTATE(std::int16_t stateno) {
    FATALONFAIL(XDBRECORDGETBYKEY(HDB, "State2", "stateno", &T_STATE, STATESIZE, &stateno, 2));
}

void GETSTATESTATE(char* name) {
    FATALONFAIL(XDBRECORDGETBYKEY(HDB, "State2", "state", &T_STATE, STATESIZE, name, 21));
}

void GETCITYFIRST() {
    FATALONFAIL(XDBRECORDGETFIRST(HDB, "City2", "pos", &T_CITY, CITYSIZE));
}
BOOL GETCITYNEXT() {
    return SCANSTEP(XDBRECORDGETNEXT(HDB, "City2", "pos", &T_CITY, CITYSIZE));
}
void ADDCITYIO() {
    FATALONFAIL(XDBRECORDADD(HDB, "City2", &T_CITY, CITYSIZE));
}
void UPDATECITY() {
    FATALONFAIL(XDBRECORDUPDATE(HDB, "City2", &T_CITY, CITYSIZE));
}
void DELETECITY() {
    FATALONFAIL(DBRECORDDELETE(HDB, "City2"));
}
void GETSTATEFIRST() {
    FATALONFAIL(XDBRECORDGETFIRST(HDB, "State2", "state", &T_STATE, STATESIZE));
}
BOOL GETSTATENEXT() {
    return SCANSTEP(XDBRECORDGETNEXT(HDB, "State2", "state", &T_STATE, STATESIZE));
}
void UPDATESTATE() {
    FATALONFAIL(XDBRECORDUPDATE(HDB, "State2", &T_STATE, STATESIZE));
}
void ADDSTATEIO() {
    FATALONFAIL(XDBRECORDADD(HDB, "State2", &T_STATE, STATESIZE));
}

void DOIOERR() {
    // The first failure shows the box and closes the database; a later one (the next read of the same
    // handler, now without a server) ends quietly on the way already taken.
    if (BPROGRAMENDING)
        return;
    BPROGRAMENDING = 1;
    ORBISERR("IO Error.");
    // While HWNDMAIN is still 0 (the table load at start-up) the notification reaches no window.
    if (HWNDMAIN != 0)
        PostMessage(HWNDMAIN, WM_DESTROY, 0, 0);
}
