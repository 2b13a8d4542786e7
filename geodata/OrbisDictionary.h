// SPDX-License-Identifier: GPL-3.0-or-later
// The dictionary of the Orbis database (orbisdb2.dbd): the two record types with their sizes and keys,
// matching the layouts of Records.h.
#pragma once

inline constexpr const char* ORBIS_DICTIONARY =
    R"(# orbisdb2.dbd: the record types of the Orbis gazetteer and their keys.
# record NAME SIZE, then its keys: key NAME text|int16 OFFSET WIDTH
record City2 911
key pos text 0 8
key city text 8 20

record State2 276
key stateno int16 0 2
key state text 2 21
)";
