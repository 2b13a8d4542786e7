// SPDX-License-Identifier: GPL-3.0-or-later
#include "dbserver/WriteAccess.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace dbserver {
namespace {

std::string cannot(const std::string& what, int error) {
    return "cannot " + what + ": " + std::strerror(error);
}

// Opening for writing is the one test that every refusal shows in: modes, a read-only mount, an
// immutable file, an access control list.
std::optional<int> openForWriting(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno;
    ::close(fd);
    return std::nullopt;
}

} // namespace

std::optional<std::string> writeRefusal(const std::filesystem::path& dataFile) {
    if (auto error = openForWriting(dataFile.string()))
        return cannot("open " + dataFile.string() + " for writing", *error);
    const std::string journal = dataFile.string() + "-wal";
    if (::access(journal.c_str(), F_OK) == 0) {
        if (auto error = openForWriting(journal))
            return cannot("open the journal " + journal + " for writing", *error);
        return std::nullopt;
    }
    // No journal yet: the server makes one in the file's folder.
    const std::filesystem::path folder = dataFile.has_parent_path() ? dataFile.parent_path() : ".";
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
        return cannot("make the journal " + journal, errno);
    return std::nullopt;
}

} // namespace dbserver
