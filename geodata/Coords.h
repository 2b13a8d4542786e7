// SPDX-License-Identifier: GPL-3.0-or-later
// The map position key: the text that names a city by the top-left pixel (x, y) of its marker, x in
// decimal, "*", y in decimal, NUL-terminated, for example "123*45": at most 7 characters for positions
// on the 640 x 400 map, 8 bytes with the terminator.
#pragma once

#include <cstdint>

// Writes the key of (x, y) into an 8-byte buffer. Numbers outside the map are cut so that the key
// never runs past its 8 bytes.
void MAKECOORDS(std::int16_t x, std::int16_t y, char* out);

// Reads a key back into its two numbers, reading nothing beyond the key's 8 bytes or its terminator.
// A text that is not a key (no "*" among its first 7 characters, a number without digits or of more
// than three, any other character) gives 0 and 0.
void PARSECOORDS(std::int16_t* x, std::int16_t* y, const char* key);
