// SPDX-License-Identifier: GPL-3.0-or-later
// ORBISERR: the fatal error box.
#include "geodata/OrbisErr.h"

#include "dbclient/DbTalk.h"
#include "geodata/OrbIo.h"
#include "platform/core/Api.h"

#include <cstdio>

// Builds the whole message first, taking a null text as empty and cutting a long one, then closes
// the database and shows the box.
void ORBISERR(const char* text) {
    // A 32-bit status needs at most 11 characters, as in -2147483648, plus the terminator.
    char number[12];
    std::snprintf(number, sizeof number, "%ld", static_cast<long>(DWSTATUS));
    char message[256];
    std::snprintf(message, sizeof message, "%s\nError Code:  %s", text ? text : "", number);
    DBCLOSE(HDB);
    MessageBox(HWNDMAIN, message, "ORBIS ERROR", MB_ICONEXCLAMATION | MB_OK);
}
