// SPDX-License-Identifier: GPL-3.0-or-later
// Record texts as the modules read them: a field cut to a terminated text, and names compared in the
// platform's Windows-1252 text order with letter case ignored.
#pragma once

#include <cstddef>
#include <cstring>

namespace app {

// A record field of `width` bytes as a terminated text, whatever bytes the field holds.
template <std::size_t N> void fieldText(char (&out)[N], const char* field, std::size_t width) {
    static_assert(N > 0);
    const std::size_t n = width < N - 1 ? width : N - 1;
    std::size_t i = 0;
    while (i < n && field[i] != '\0')
        ++i;
    std::memcpy(out, field, i);
    out[i] = '\0';
}

// Two names of at most `width` bytes (each up to its terminator) are the same with letter case
// ignored, as the sorted lists order them.
bool sameIgnoringCase(const char* a, const char* b, std::size_t width);

} // namespace app
