// SPDX-License-Identifier: GPL-3.0-or-later
// What the system tells of another process: whether it runs, when it started, and whether it is
// stopped. A program of the session is named by its pid and its start time, so that a pid given again
// to a new process is not taken for the program that had it.
#pragma once

#include <cstdint>
#include <optional>
#include <sys/types.h>

namespace platform::detail {

struct ProcessState {
    char state = '?';            // R, S, D, T, t, Z, X, ... as /proc/<pid>/stat gives it
    std::uint64_t startTime = 0; // clock ticks since boot
};

// nullopt when there is no such process (or thread).
std::optional<ProcessState> processState(pid_t pid);

// The start time of this process.
std::uint64_t ownStartTime();

// Whether the process of that pid and start time still runs (a zombie has ended). A pid of 0 or less
// names no process.
bool processRunning(pid_t pid, std::uint64_t startTime);

} // namespace platform::detail
