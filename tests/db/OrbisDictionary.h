// The dictionary of the Orbis database, as the tests write it into their temporary directories.
#pragma once

inline constexpr const char* ORBIS_DICTIONARY = R"(# Orbis gazetteer
record City2 911
key pos text 0 8
key city text 8 20

record State2 276
key stateno int16 0 2
key state text 2 21
)";
