// SPDX-License-Identifier: GPL-3.0-or-later
// The free-memory figure: the MemAvailable line of the kernel's memory account, as 64 bits.
#include "platform/profile/Profile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

// Checks the parser on fixed texts, then the live figure against the machine's total. A kB figure
// is multiplied by 1024, a bare number counts as bytes, and a missing line, a non-number or
// another unit gives 0.
TEST(FreeSpace, ReadsMemAvailableInBytes) {
    const struct {
        const char* text;
        std::uint64_t bytes;
    } cases[] = {
        {"MemTotal:       16000000 kB\nMemFree:  100 kB\nMemAvailable:    2291 kB\n", 2291u * 1024u},
        {"MemAvailable:   8000000 kB\n", 8192000000ull}, // more than 32 bits hold
        {"MemAvailable: 17\n", 17},
        {"MemFree:  100 kB\n", 0},
        {"MemAvailable: lots kB\n", 0},
        {"MemAvailable: 5 MB\n", 0},
        {"", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(platform::profile::availableMemory(c.text), c.bytes);
    }
}

TEST(FreeSpace, TheMachineHasSomeMemoryAvailableAndNoMoreThanItHas) {
    std::ifstream file("/proc/meminfo");
    std::string line;
    std::uint64_t totalKb = 0;
    // Skips the nine characters of "MemTotal:" before reading the number. If no such line is
    // found, the total stays 0 and the upper bound below fails.
    while (std::getline(file, line))
        if (std::istringstream fields(line); line.rfind("MemTotal:", 0) == 0)
            (fields.ignore(9), fields >> totalKb);
    const std::uint64_t free = GetFreeSpace(0);
    EXPECT_GT(free, 0u);
    EXPECT_LE(free, totalKb * 1024);
}

} // namespace
