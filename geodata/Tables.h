// SPDX-License-Identifier: GPL-3.0-or-later
// The in-memory city and state tables: for every city on file its name, marker position, state
// number, marker colour and highlight flag, in parallel tables addressed by one city index; for every
// state its name. Filled once at start-up (PRELOADCOORDS, LOADSTATENAMES), then kept in step with the
// database by the Parts that add, change or delete records.
#pragma once

#include <cstdint>

inline constexpr int MAXCITY = 300;
inline constexpr int MAXSTATE = 51;
inline constexpr int MAXBUTCOLOR = 5; // marker colours 0..5: Red, Blue, Purple, Light Blue, Yellow, Gray
// The city index meaning "no city": what FILLCITYCOORD gives when no city matches. Every reader of
// FILLNDX uses it as a city index only when it lies in 0 .. NUMCITY - 1.
inline constexpr std::int16_t NOCITY = 999;

extern char CITYNAME[MAXCITY][20];
extern std::int16_t XPOS[MAXCITY];
extern std::int16_t YPOS[MAXCITY];
extern std::int16_t STATENO[MAXCITY];
extern std::int16_t CCLR[MAXCITY];
extern std::int16_t SEL[MAXCITY];
extern std::int16_t NUMCITY;
extern char STATENAME[MAXSTATE][21];
extern std::int16_t NUMSTATE;
extern std::int16_t FILLNDX;
extern std::int16_t SELNDX;

// True when an index names a city of the tables.
inline bool ISCITY(std::int16_t index) {
    return index >= 0 && index < NUMCITY;
}
