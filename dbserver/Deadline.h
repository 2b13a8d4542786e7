// SPDX-License-Identifier: GPL-3.0-or-later
// The moment by which a change must be committed: the end of its caller's time limit, as a time of
// CLOCK_MONOTONIC, which the caller's program and the server read alike. Past it the caller no longer
// waits for the answer (beyond a short margin for an answer already on its way) and reports the call as
// failed, so a change found late just before its commit is not made.
#pragma once

#include <cstdint>
#include <ctime>

namespace dbserver {

struct Deadline {
    std::int64_t monotonicNs = 0; // 0: none; the change is made however long it takes

    bool passed() const {
        if (monotonicNs <= 0)
            return false;
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        return std::int64_t{now.tv_sec} * 1000000000 + now.tv_nsec >= monotonicNs;
    }
};

} // namespace dbserver
