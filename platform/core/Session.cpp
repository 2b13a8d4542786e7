// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/Session.h"

#include "platform/core/Api.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::session {

// Chooses the session directory from the environment, checks it and keeps it for the life of the
// process. sessionDirectory() does both on first use; a refusal throws SessionError and stores
// nothing, so the next call tries again. An empty variable counts as unset.
std::string chooseDirectory() {
    if (const char* dir = std::getenv("ORBIS_SESSION_DIR"); dir != nullptr && *dir != '\0') {
        return dir;
    }
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && *runtime != '\0') {
        return std::string(runtime) + "/orbis";
    }
    return "/tmp/orbis-" + std::to_string(getuid());
}

namespace {

[[noreturn]] void refuse(const std::string& dir, const std::string& why) {
    throw SessionError("session directory " + dir + " refused: " + why);
}

} // namespace

void checkDirectory(const std::string& dir) {
    if (dir.empty() || dir.front() != '/') {
        refuse(dir, "it is not an absolute path");
    }
    if (dir.size() + 1 + kLongestEntryName > kSocketPathLimit) {
        refuse(dir, "the path is too long for the message sockets inside it (at most " +
                        std::to_string(kSocketPathLimit - 1 - kLongestEntryName) + " bytes)");
    }
    // Only the last part of the path is created. EEXIST passes, because the checks below judge
    // whatever already has the name.
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        refuse(dir, std::string("it cannot be created: ") + std::strerror(errno));
    }
    struct stat st {};
    // stat would follow a link, and the link test below could not be true.
    if (lstat(dir.c_str(), &st) != 0) {
        refuse(dir, std::string("it cannot be examined: ") + std::strerror(errno));
    }
    if (S_ISLNK(st.st_mode)) {
        refuse(dir, "it is a symbolic link");
    }
    if (!S_ISDIR(st.st_mode)) {
        refuse(dir, "it is not a directory");
    }
    if (st.st_uid != getuid()) {
        refuse(dir, "it belongs to another user (uid " + std::to_string(st.st_uid) + ")");
    }
    // For mode 0750 the mask leaves 050, so it is refused and reported as 750.
    if ((st.st_mode & 077) != 0) {
        refuse(dir, "it is open to group or others (mode " + std::to_string((st.st_mode >> 6) & 7) +
                        std::to_string((st.st_mode >> 3) & 7) + std::to_string(st.st_mode & 7) +
                        "); it must be 0700");
    }
}

} // namespace platform::session

namespace platform {

const std::string& sessionDirectory() {
    static const std::string dir = [] {
        std::string chosen = session::chooseDirectory();
        // Slashes go before the check, since lstat follows a link when its path ends in one; a
        // lone / stays.
        while (chosen.size() > 1 && chosen.back() == '/') {
            chosen.pop_back();
        }
        session::checkDirectory(chosen);
        return chosen;
    }();
    return dir;
}

} // namespace platform
