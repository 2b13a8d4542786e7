// SPDX-License-Identifier: GPL-3.0-or-later
// ORBUTIL: the capital lookup.
#include "geodata/OrbUtil.h"

#include "geodata/OrbIo.h"
#include "geodata/Tables.h"

#include <cstring>

std::int16_t FILLCITYCOORD(const char* name) {
    for (std::int16_t i = 0; i < NUMCITY; ++i)
        if (STATENO[i] == T_STATE.stateno && std::strncmp(CITYNAME[i], name, sizeof CITYNAME[i]) == 0)
            return i;
    // Not 0: that is the first city's index, and a state whose capital is not on file would be painted
    // and highlighted as the state of the first city.
    return NOCITY;
}
