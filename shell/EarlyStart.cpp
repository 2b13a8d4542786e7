// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/EarlyStart.h"

#include "platform/core/EarlyWork.h"
#include "platform/core/StartupTrace.h"
#include "shell/Orbis.h"

#include <cstring>
#include <unistd.h>

namespace {

constexpr const char* DATABASENAME = "orbisdb2.dbd";
// The directory travels in the 67-byte first-name field of the open request, with its terminator.
constexpr std::size_t DBDIRFIELD = 67;

EARLYSTARTRESULT EARLY = {};

// The current directory, kept as bytes, followed by the path separator: the directory that the
// database server works in. A directory that CCWD cannot hold, or whose path does not fit the open
// request's directory field, is refused rather than cut to the name of another directory.
bool DATABASEDIRECTORY(char (&path)[CCWDSIZE]) {
    if (getcwd(CCWD, sizeof CCWD) == nullptr) {
        CCWD[0] = '\0';
        return false;
    }
    const std::size_t length = std::strlen(CCWD);
    if (length + 2 > DBDIRFIELD)
        return false;
    std::memcpy(path, CCWD, length);
    path[length] = '/';
    path[length + 1] = '\0';
    return true;
}

// The program's main() runs it on its helper thread.
const bool REGISTERED = [] {
    platform::setEarlyWork(&ORBISEARLYSTART);
    return true;
}();

} // namespace

void ORBISEARLYSTART(HINSTANCE /*instance*/, HINSTANCE previous) {
    EARLY = EARLYSTARTRESULT{};
    if (previous != 0)
        return;
    EARLY.BRAN = 1;
    char path[CCWDSIZE] = {};
    if (!DATABASEDIRECTORY(path)) {
        EARLY.LOPENSTATUS = STATUSCWDTOOLONG;
        return;
    }
    // No window of the program exists yet: the search for the started server's window begins at the
    // session's first top-level window.
    EARLY.LOPENSTATUS = DBOPEN(0, path, DATABASENAME, &HDB);
    platform::startupMark("database open");
    if (EARLY.LOPENSTATUS != 0)
        return;
    EARLY.BTABLESFILLED = PRELOADCOORDS() != 0 && LOADSTATENAMES() != 0;
    platform::startupMark("tables filled");
}

EARLYSTARTRESULT TAKEEARLYSTART(HINSTANCE instance, HINSTANCE previous) {
    platform::finishEarlyWork();
    if (!EARLY.BRAN)
        ORBISEARLYSTART(instance, previous);
    const EARLYSTARTRESULT result = EARLY;
    EARLY = EARLYSTARTRESULT{};
    return result;
}
