// SPDX-License-Identifier: GPL-3.0-or-later
// The first database made from the gazetteer's CSV files: every state and city as a State2 and City2
// record, each text cut to what the system writes into its field and terminated, every userinfo empty.
#pragma once

#include "geodata/Records.h"
#include "tools/makedb/Csv.h"

#include <string>
#include <vector>

namespace makedb {

struct Gazetteer {
    std::vector<State2> states;
    std::vector<City2> cities;
    std::vector<std::string> notes; // texts that had to be cut
};

// Builds the records and checks the data: 51 states numbered 0..50 with distinct names that hold no
// ",  " (the lists' separator between a city and its state), at most 300
// cities each in a known state with its 6 x 6 marker inside the 640 x 400 map, distinct map position
// keys, ASCII text, and every capital among its own state's cities. Throws CsvError with every fault
// found.
Gazetteer buildGazetteer(const std::vector<CsvRow>& states, const std::vector<CsvRow>& cities);

} // namespace makedb
