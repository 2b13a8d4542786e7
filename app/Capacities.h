// SPDX-License-Identifier: GPL-3.0-or-later
// How many cities and states Orbis holds, and the refusals that say so. The tables' sizes are the
// capacities (geodata/Tables.h); the texts name the same numbers.
#pragma once

#include "geodata/Tables.h"

inline constexpr const char* CITYLIMITTEXT = "Maximum number of cities supported by Orbis is 300.";
inline constexpr const char* STATELIMITTEXT = "Orbis holds at most 51 states.";
static_assert(MAXCITY == 300 && MAXSTATE == 51, "the refusal texts name the capacities");
