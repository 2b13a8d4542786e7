// SPDX-License-Identifier: GPL-3.0-or-later
// The start-up marks of the Qt floor programs, in the same lines as the platform's start-up trace
// ("PID PROGRAM NANOSECONDS WHAT", appended to the file named by $ORBIS_STARTUP_TRACE), written here so
// that the floor programs stay bare Qt programs that link nothing of the platform.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

inline void probeMark(const char* what) {
    static const int fd = [] {
        const char* path = std::getenv("ORBIS_STARTUP_TRACE");
        return path && *path ? open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600) : -1;
    }();
    if (fd < 0)
        return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    char line[128];
    const int n = std::snprintf(line, sizeof line, "%ld probe %lld %s\n", static_cast<long>(getpid()),
                                static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec, what);
    if (n > 0 && n < static_cast<int>(sizeof line)) {
        [[maybe_unused]] const ssize_t written = write(fd, line, static_cast<std::size_t>(n));
    }
}
