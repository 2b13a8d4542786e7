// SPDX-License-Identifier: GPL-3.0-or-later
// PRELOADCOORDS and LOADSTATENAMES: the table loaders.
#include "geodata/Loaders.h"

#include "geodata/OrbIo.h"
#include "geodata/Tables.h"
#include "geodata/Coords.h"

#include <cstring>

namespace {

// Copies a record's text into a table entry of the same width, terminated even when the record's is not.
template <std::size_t N> void COPYNAME(char (&to)[N], const char* from) {
    const void* nul = std::memchr(from, '\0', N - 1);
    const std::size_t n = nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - from) : N - 1;
    std::memcpy(to, from, n);
    to[n] = '\0';
}

void STORECITY(std::int16_t n) {
    PARSECOORDS(&XPOS[n], &YPOS[n], T_CITY.pos);
    COPYNAME(CITYNAME[n], T_CITY.city);
    SEL[n] = 0;
    // The paint indexes the six marker bitmaps with it and the settings file names it: a colour
    // outside 0..5 is taken as Red.
    CCLR[n] = (T_CITY.butcolor >= 0 && T_CITY.butcolor <= MAXBUTCOLOR) ? T_CITY.butcolor : 0;
    STATENO[n] = T_CITY.stateno;
}

} // namespace

std::int16_t PRELOADCOORDS() {
    std::int16_t n = 0;
    GETCITYFIRST();
    if (DWSTATUS == 0) {
        do {
            STORECITY(n);
            ++n;
        } while (n < MAXCITY && GETCITYNEXT());
    }
    NUMCITY = n;
    return BPROGRAMENDING ? 0 : 1;
}

std::int16_t LOADSTATENAMES() {
    std::int16_t n = 0;
    GETSTATEFIRST();
    if (DWSTATUS == 0) {
        do {
            COPYNAME(STATENAME[n], T_STATE.state);
            ++n;
        } while (n < MAXSTATE && GETSTATENEXT());
    }
    NUMSTATE = n;
    return BPROGRAMENDING ? 0 : 1;
}
