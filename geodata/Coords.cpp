// SPDX-License-Identifier: GPL-3.0-or-later
// MAKECOORDS and PARSECOORDS: the map position key.
#include "geodata/Coords.h"

#include <cstdio>
#include <cstring>

namespace {

// Writes a position as key text and reads it back. Writing cuts a long text to fit, while reading
// takes only unsigned numbers of one to three digits. So -1*5 is written whole but reads back as 0
// and 0.
constexpr int KEYBYTES = 8;
constexpr int MAXDIGITS = 3;

// Reads 1 to 3 digits from key[from] up to (not including) key[to]; -1 when that is not a number.
int DIGITS(const char* key, int from, int to) {
    const int n = to - from;
    if (n < 1 || n > MAXDIGITS)
        return -1;
    int value = 0;
    for (int i = from; i < to; ++i) {
        if (key[i] < '0' || key[i] > '9')
            return -1;
        value = value * 10 + (key[i] - '0');
    }
    return value;
}

} // namespace

void MAKECOORDS(std::int16_t x, std::int16_t y, char* out) {
    char text[16];
    const int n = std::snprintf(text, sizeof text, "%d*%d", x, y);
    // 1234*567 has 8 characters, so its last digit is dropped and 1234*56 is kept.
    const int kept = n < KEYBYTES - 1 ? n : KEYBYTES - 1;
    std::memcpy(out, text, static_cast<std::size_t>(kept));
    out[kept] = '\0';
}

void PARSECOORDS(std::int16_t* x, std::int16_t* y, const char* key) {
    *x = 0;
    *y = 0;
    int star = -1;
    int end = -1;
    for (int i = 0; i < KEYBYTES; ++i) {
        if (key[i] == '\0') {
            end = i;
            break;
        }
        // In 1*2*3 the second star stays in the y part, where DIGITS rejects it.
        if (key[i] == '*' && star < 0 && i < KEYBYTES - 1)
            star = i;
    }
    if (star < 0 || end < 0)
        return;
    const int vx = DIGITS(key, 0, star);
    const int vy = DIGITS(key, star + 1, end);
    // Neither number is stored unless both are valid: 12*x gives 0 and 0.
    if (vx < 0 || vy < 0)
        return;
    *x = static_cast<std::int16_t>(vx);
    *y = static_cast<std::int16_t>(vy);
}
