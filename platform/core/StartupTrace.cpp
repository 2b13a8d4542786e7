// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/StartupTrace.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Appends timed marks to a file named by the environment. The first startupMark builds the one
// TraceFile, which keeps the descriptor and program name for all later marks. When the variable is
// unset or empty, or the open fails, fd stays -1 and marks return early.
struct TraceFile {
    int fd = -1;
    char program[32] = "?";

    TraceFile() {
        const char* path = std::getenv("ORBIS_STARTUP_TRACE");
        if (path == nullptr || *path == '\0')
            return;
        fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
        char exe[256] = {};
        // readlink adds no terminator; the zeroed buffer and the byte held back supply it.
        const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
        if (n > 0) {
            const char* slash = std::strrchr(exe, '/');
            std::snprintf(program, sizeof program, "%s", slash ? slash + 1 : exe);
        }
    }
};

} // namespace

namespace platform {

void startupMark(const char* what) {
    static const TraceFile trace; // thread-safe initialisation: the first mark of any thread opens it
    if (trace.fd < 0)
        return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    char line[160];
    const int length =
        std::snprintf(line, sizeof line, "%ld %s %lld %s\n", static_cast<long>(getpid()), trace.program,
                      static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec, what);
    if (length > 0) {
        // A failed write is ignored, and errno gets back its value from before it.
        const int saved = errno;
        // snprintf returns the uncut length, so a 200-byte line writes 159 bytes.
        [[maybe_unused]] const ssize_t written =
            write(trace.fd, line, static_cast<std::size_t>(std::min<int>(length, sizeof line - 1)));
        errno = saved;
    }
}

} // namespace platform
