// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/ProcessInfo.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace platform::detail {

// Reads /proc/<pid>/stat once and takes the state and start time from it; the other two functions
// build on that read. Nothing is cached, so each call tells how the process is at that moment, and
// one that cannot be read counts as not running.
std::optional<ProcessState> processState(pid_t pid) {
    if (pid <= 0) {
        return std::nullopt;
    }
    char path[32];
    std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    char buffer[1024];
    ssize_t n = read(fd, buffer, sizeof buffer - 1);
    close(fd);
    if (n <= 0) {
        return std::nullopt;
    }
    buffer[n] = '\0';
    // "pid (comm) state ppid ...": the name may hold spaces and parentheses, so fields are counted
    // from the last ')'.
    const char* close = std::strrchr(buffer, ')');
    // The order matters: when ')' ends the text, close[1] is the terminator and close[2] is not
    // looked at.
    if (close == nullptr || close[1] != ' ' || close[2] == '\0') {
        return std::nullopt;
    }
    ProcessState s;
    s.state = close[2];
    const char* field = close + 2; // field 3, the state
    // Each step passes one space, so 19 steps lead from field 3 to field 22, the start time.
    for (int i = 3; i < 22 && field != nullptr; ++i) {
        field = std::strchr(field, ' ');
        if (field != nullptr) {
            ++field;
        }
    }
    if (field == nullptr) {
        return std::nullopt;
    }
    s.startTime = std::strtoull(field, nullptr, 10);
    return s;
}

std::uint64_t ownStartTime() {
    std::optional<ProcessState> s = processState(getpid());
    return s ? s->startTime : 0;
}

bool processRunning(pid_t pid, std::uint64_t startTime) {
    std::optional<ProcessState> s = processState(pid);
    return s && s->startTime == startTime && s->state != 'Z' && s->state != 'X' && s->state != 'x';
}

} // namespace platform::detail
