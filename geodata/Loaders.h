// SPDX-License-Identifier: GPL-3.0-or-later
// The table loaders of start-up: every City2 record into the city tables, every State2 name into
// STATENAME, in the order the server returns them (the "pos" and "state" keys).
#pragma once

#include <cstdint>

// Each gives 1 when the tables are loaded, 0 when the I/O error path ran during the load (the very
// first read failed, or the server failed in the middle): the box has been shown and the database
// closed, so start-up must end. The tables stop at their capacities (300 cities, 51 states) whatever
// the database holds.
std::int16_t PRELOADCOORDS();
std::int16_t LOADSTATENAMES();
