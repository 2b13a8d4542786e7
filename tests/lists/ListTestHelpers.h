// SPDX-License-Identifier: GPL-3.0-or-later
// What the tests of the lists and the inquiry share: cities of their own in a corner of the map that
// no shipped marker uses, the items a list shows, and the names of the list and inquiry windows.
#pragma once

#include "tests/shell/Harness.h"

#include "lists/OrbInq.h"
#include "lists/OrbList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace liststest {

using namespace orbistest;

constexpr int CITYLISTDLG = 740, CITYITEMS = 741, CITYCANCEL = 742;
constexpr int STATELISTDLG = 750, STATEITEMS = 751, STATECANCEL = 752;
constexpr int INQUIREDLG = 340, BYSTATE = 341, BYPOP = 342, BYAGE = 343, INQOKAY = 345, INQCANCEL = 346;
constexpr int RANGEDLG = 350, HIGH = 351, LOW = 352, INCREMENT = 353, HIGHARROWS = 354, LOWARROWS = 355,
              RANGEOKAY = 357, RANGECANCEL = 358;
constexpr int CITYWINDOW = 200, STATEWINDOW = 100;

// The k-th city of a test, in the lower right corner of the map (x 575.., y 365..), where the
// shipped gazetteer has no marker.
inline City2 ownCity(const std::string& name, int k, std::int16_t stateno,
                     const std::string& population = "1,234", const std::string& founded = "1850") {
    City2 city = makeCity(name, 575 + 7 * (k % 8), 365 + 7 * (k / 8), stateno);
    std::snprintf(city.population, sizeof city.population, "%s", population.c_str());
    std::snprintf(city.founded, sizeof city.founded, "%s", founded.c_str());
    return city;
}

// The name of a state by number, read through the real server (it overwrites T_STATE).
inline std::string stateName(std::int16_t stateno) {
    GETSTATE(stateno);
    return std::string(T_STATE.state, strnlen(T_STATE.state, sizeof T_STATE.state));
}

// The item of table city i, as the city list shows it.
inline std::string itemOf(int i) {
    return std::string(CITYNAME[i], strnlen(CITYNAME[i], sizeof CITYNAME[i])) + ",  " + stateName(STATENO[i]);
}

inline int indexOf(const std::vector<std::string>& items, const std::string& item) {
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i] == item)
            return static_cast<int>(i);
    return -1;
}

inline bool contains(const std::vector<std::string>& items, const std::string& item) {
    return indexOf(items, item) >= 0;
}

inline void expectNoProblems() {
    EXPECT_TRUE(automation::problems().empty()) << automation::problems().front();
}

} // namespace liststest
