// SPDX-License-Identifier: GPL-3.0-or-later
// The inquiry's result lists: their captions, and the scan of every City2 record through the database
// server that fills them with the cities that pass the request's test.
#include "app/Text.h"
#include "lists/OrbInq.h"
#include "lists/OrbList.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

LONG LLOWRNG = 0;
LONG LHIGHRNG = 0;
LONG LINC = 0;
char CLOWRNG[RANGETEXTSIZE] = {};
char CHIGHRNG[RANGETEXTSIZE] = {};
char CINC[RANGETEXTSIZE] = {};
std::int16_t NSAVSTNO = 0;
std::time_t (*INQCLOCK)() = nullptr;

namespace {

// Every City2 record into T_CITY in turn; each that passes goes into the list with its state's name.
// The first read's failure (an empty City2 file too) has taken the I/O error path and ends the scan.
template <class Passes> void scanCities(HWND list, Passes passes) {
    GETCITYFIRST();
    if (DWSTATUS != 0 || BPROGRAMENDING)
        return;
    do {
        if (passes(T_CITY) && !COMBCITYSTATE(list, T_CITY.city, T_CITY.stateno))
            return;
    } while (GETCITYNEXT());
}

bool inRange(LONG value) {
    return LLOWRNG <= value && value <= LHIGHRNG;
}

// The standard decimal conversion of a record's text field: leading blanks and a sign, then digits up
// to the first other character; 0 without digits. Seven characters at most, so it cannot overflow.
LONG fieldNumber(const char* field, std::size_t width) {
    char text[16];
    app::fieldText(text, field, width < sizeof text ? width : sizeof text - 1);
    return static_cast<LONG>(std::strtol(text, nullptr, 10));
}

LONG currentYear() {
    const std::time_t now = INQCLOCK != nullptr ? INQCLOCK() : std::time(nullptr);
    std::tm local = {};
    if (localtime_r(&now, &local) == nullptr)
        return 0;
    return static_cast<LONG>(local.tm_year) + 1900;
}

void setCaption(HWND dlg, const char* words, const char* rest, const char* more = nullptr) {
    char caption[64];
    if (more == nullptr)
        std::snprintf(caption, sizeof caption, "%s%s", words, rest);
    else
        std::snprintf(caption, sizeof caption, "%s%s - %s", words, rest, more);
    SetWindowText(dlg, caption);
}

} // namespace

void INQRESULT(HWND dlg, HWND list, std::int16_t request) {
    switch (request) {
    case INQBYSTATE: {
        char state[sizeof T_STATE.state];
        app::fieldText(state, T_STATE.state, sizeof T_STATE.state);
        setCaption(dlg, "Cities in ", state);
        NSAVSTNO = T_STATE.stateno;
        INQSTATE(list);
        break;
    }
    case INQBYPOP:
        setCaption(dlg, "City Pop:     ", CLOWRNG, CHIGHRNG);
        INQPOP(list);
        break;
    case INQBYAGE:
        setCaption(dlg, "City Age:     ", CLOWRNG, CHIGHRNG);
        INQAGE(list);
        break;
    default:
        break;
    }
}

void INQSTATE(HWND list) {
    scanCities(list, [](const City2& city) { return city.stateno == NSAVSTNO; });
}

void INQPOP(HWND list) {
    scanCities(list, [](const City2& city) {
        return inRange(STRIPNONNUM(city.population, sizeof city.population));
    });
}

// The current year is read once, before the scan, so that every city is aged by the same year.
void INQAGE(HWND list) {
    const long long year = currentYear();
    scanCities(list, [year](const City2& city) {
        const long long age = year - fieldNumber(city.founded, sizeof city.founded);
        return LLOWRNG <= age && age <= LHIGHRNG;
    });
}

LONG STRIPNONNUM(const char* text, std::size_t width) {
    long long value = 0;
    for (std::size_t i = 0; i < width && text[i] != '\0'; ++i) {
        if (text[i] < '0' || text[i] > '9')
            continue;
        value = value * 10 + (text[i] - '0');
        if (value > INT32_MAX)
            return INT32_MAX; // more digits only make it larger
    }
    return static_cast<LONG>(value);
}
