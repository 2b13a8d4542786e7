// SPDX-License-Identifier: GPL-3.0-or-later
// Delete a City: the city that the city list picked (its record in T_CITY), after a confirmation. A
// state's capital (its name exactly as the state's capital field) is never deleted.
#include "edit/EditCommon.h"
#include "edit/OrbEdit.h"

#include <cstdio>
#include <cstring>

using namespace orbedit;

namespace {

// Every later entry moves down one place; the slot just past the new last entry is cleared.
void removeFromTables(std::int16_t index) {
    for (std::int16_t i = index; i + 1 < NUMCITY; ++i) {
        std::memcpy(CITYNAME[i], CITYNAME[i + 1], sizeof CITYNAME[i]);
        XPOS[i] = XPOS[i + 1];
        YPOS[i] = YPOS[i + 1];
        STATENO[i] = STATENO[i + 1];
        SEL[i] = SEL[i + 1];
        CCLR[i] = CCLR[i + 1];
    }
    NUMCITY = static_cast<std::int16_t>(NUMCITY - 1);
    std::memset(CITYNAME[NUMCITY], 0, sizeof CITYNAME[NUMCITY]);
    XPOS[NUMCITY] = YPOS[NUMCITY] = STATENO[NUMCITY] = SEL[NUMCITY] = CCLR[NUMCITY] = 0;
}

bool confirmed(HWND wnd, const char* city) {
    char text[sizeof T_CITY.city + 20];
    std::snprintf(text, sizeof text, "%s will be deleted.", city);
    return MessageBox(wnd, text, "Delete City", MB_OKCANCEL | MB_ICONEXCLAMATION) == IDOK;
}

void deleteCity(HWND wnd, const char* city) {
    std::int16_t x = 0, y = 0;
    PARSECOORDS(&x, &y, T_CITY.pos);
    FILLNDX = FILLCITYCOORD(city);
    // A record that the tables do not hold is deleted on confirmation all the same, with no marker
    // to highlight or remove.
    const bool inTables = ISCITY(FILLNDX);
    if (inTables) {
        SEL[FILLNDX] = 1;
        repaintMarker(wnd, x, y);
    }
    if (!confirmed(wnd, city)) {
        // The marker keeps its highlighted look until its area is next repainted.
        if (inTables)
            SEL[FILLNDX] = 0;
        return;
    }
    if (inTables)
        removeFromTables(FILLNDX);
    DELETECITY();
    repaintMap(wnd);
}

} // namespace

void CITYDELETE(HWND wnd) {
    GETSTATE(T_CITY.stateno);
    if (!BPROGRAMENDING) {
        char city[sizeof T_CITY.city + 1];
        char capital[sizeof T_STATE.capital + 1];
        putText(city, sizeof city, sizeof T_CITY.city, T_CITY.city);
        putText(capital, sizeof capital, sizeof T_STATE.capital, T_STATE.capital);
        if (std::strcmp(capital, city) == 0)
            MessageBox(wnd, "Cannot delete Capital City", "-- ERROR --", MB_OK | MB_ICONHAND);
        else
            deleteCity(wnd, city);
    }
    CITYSELECTED = 0;
}
