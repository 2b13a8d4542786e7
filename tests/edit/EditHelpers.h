// SPDX-License-Identifier: GPL-3.0-or-later
// What the tests of the editing dialogs share: the records on file after a run, the city tables as
// they stand, picking a city or a state as the lists do, empty spots on the map, and the database
// server of the run.
#pragma once

#include "tests/display/DisplayHelpers.h"

#include "edit/OrbEdit.h"

#include <optional>
#include <string>
#include <vector>

namespace edittest {

using namespace displaytest;

// Every record of the data directory, read through the real client and server after a run.
struct OnFile {
    std::vector<City2> cities;
    std::vector<State2> states;
    const City2* city(const std::string& name) const;
    const State2* state(const std::string& name) const;
};
OnFile readDatabase(const std::string& dir);

// The city tables, entry by entry.
struct TableEntry {
    std::string name;
    int x, y, stateno, colour, sel;
    bool operator==(const TableEntry&) const = default;
};
std::vector<TableEntry> cityTables();

// What the city list leaves when the city of that name is picked: its record in T_CITY, its state in
// T_STATE, its index in SELNDX and FILLNDX, and CITYSELECTED. Gives the index.
int pickCity(const std::string& name);
// What the state list leaves when the state of that number is picked.
void pickState(std::int16_t stateno);

// A spot at x where a click hits no marker, searched from y `from` downwards.
int emptyRowAt(int x, int from = 30);
bool anyMarkerHit(int x, int y);

// A marker place inside one state of the map, x within [xFrom, xTo): the 6 x 6 square and the pixel
// above and left of it, where a fill starts, all in that state.
POINT landSpot(int xFrom, int xTo);

// The share of a state's pixels on the map that show the dark-green fill.
double paintedShare(const QImage& surface, int region);

// Ends the database server of this session as a crash would (SIGKILL); gives how many were ended.
int killServer();

// A record field as a text.
template <std::size_t N> std::string text(const char (&f)[N]) {
    return field(f);
}

// Whether a control lies wholly inside the visible area of its dialog.
bool insideDialog(automation::Dialog& dialog, int id);

// The message boxes seen since the given count.
std::vector<automation::MessageBoxRecord> boxesSince(std::size_t count);

} // namespace edittest
