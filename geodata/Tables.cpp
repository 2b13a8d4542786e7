// SPDX-License-Identifier: GPL-3.0-or-later
// The city and state tables, all zero when the program starts.
#include "geodata/Tables.h"

char CITYNAME[MAXCITY][20];
std::int16_t XPOS[MAXCITY];
std::int16_t YPOS[MAXCITY];
std::int16_t STATENO[MAXCITY];
std::int16_t CCLR[MAXCITY];
std::int16_t SEL[MAXCITY];
std::int16_t NUMCITY = 0;
char STATENAME[MAXSTATE][21];
std::int16_t NUMSTATE = 0;
std::int16_t FILLNDX = 0;
std::int16_t SELNDX = 0;
