// SPDX-License-Identifier: GPL-3.0-or-later
// One profile file read whole or replaced in one rename, with every other kind of file refused: a FIFO
// would block an open forever and a device such as /dev/zero would be read without end, so the name is
// looked at before it is opened, opened without blocking, and looked at again through the descriptor.
#include "platform/profile/ProfileFile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <optional>

namespace platform::profile {

namespace {

std::string errorText(int error) {
    return std::strerror(error);
}

// What a name that is not a regular file holds, as "is a FIFO, not a regular file".
std::string notRegular(mode_t mode) {
    const char* kind = S_ISFIFO(mode)   ? "a FIFO"
                       : S_ISDIR(mode)  ? "a directory"
                       : S_ISCHR(mode)  ? "a character device"
                       : S_ISBLK(mode)  ? "a block device"
                       : S_ISSOCK(mode) ? "a socket"
                                        : "something else";
    return std::string("is ") + kind + ", not a regular file";
}

std::string tooLong() {
    return "is longer than 1 MiB, more than any settings file holds";
}

// Nullopt when the status describes a profile file; else why not.
std::optional<std::string> refusalOf(const struct stat& info) {
    if (!S_ISREG(info.st_mode))
        return notRegular(info.st_mode);
    if (static_cast<std::size_t>(info.st_size) > kLargestProfile)
        return tooLong();
    return std::nullopt;
}

ProfileRead refused(std::string why) {
    return {ProfileRead::Outcome::Refused, {}, std::move(why)};
}

struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0)
            close(fd);
    }
};

// Reads at most one byte past the bound: a file that gives more (it grew while it was read, or its
// size says less than it holds, as some system files do) is not a profile file.
ProfileRead readBounded(int fd) {
    std::string bytes;
    char chunk[16384];
    for (;;) {
        const ssize_t got = read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return refused("cannot be read (" + errorText(errno) + ")");
        if (got == 0)
            return {ProfileRead::Outcome::Text, std::move(bytes), {}};
        if (bytes.size() + static_cast<std::size_t>(got) > kLargestProfile)
            return refused("went past 1 MiB while it was read, more than any settings file holds");
        bytes.append(chunk, static_cast<std::size_t>(got));
    }
}

bool writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = write(fd, bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        done += static_cast<std::size_t>(put);
    }
    return true;
}

// The end of the chain of links at `path`, as an absolute name; empty (errno set) when it leads nowhere.
std::string linkTarget(const std::string& path) {
    std::unique_ptr<char, decltype(&std::free)> resolved(realpath(path.c_str(), nullptr), &std::free);
    return resolved ? std::string(resolved.get()) : std::string();
}

} // namespace

ProfileRead readProfileFile(const std::string& path) {
    // Looked at before opening, so that opening a device (which may act on an open) never happens.
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        if (errno == ENOENT)
            return {};
        return refused("cannot be read (" + errorText(errno) + ")");
    }
    if (auto why = refusalOf(info))
        return refused(*why);
    // The name may change between the look and the open: the open never waits (a FIFO put there in
    // between opens at once) and the descriptor is looked at again.
    Descriptor file{open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
    if (file.fd < 0) {
        if (errno == ENOENT)
            return {};
        return refused("cannot be read (" + errorText(errno) + ")");
    }
    if (fstat(file.fd, &info) != 0)
        return refused("cannot be read (" + errorText(errno) + ")");
    if (auto why = refusalOf(info))
        return refused(*why);
    return readBounded(file.fd);
}

ReplaceTarget findReplaceTarget(const std::string& path) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) {
        if (errno == ENOENT)
            return {path, {}};
        return {path, refused("cannot be looked at (" + errorText(errno) + ")")};
    }
    std::string target = path;
    if (S_ISLNK(info.st_mode)) {
        target = linkTarget(path);
        if (target.empty())
            return {path, refused("is a symbolic link that leads to no file (" + errorText(errno) + ")")};
    }
    ProfileRead old = readProfileFile(target);
    if (old.outcome == ProfileRead::Outcome::Missing) // gone since it was looked at
        old = refused("changed while it was looked at");
    return {target, std::move(old)};
}

ProfileWrite writeReplacing(const std::string& target, const std::string& bytes) {
    std::string temp = target + ".XXXXXX";
    const int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return {false, "cannot be written beside (" + errorText(errno) + ")"};
    struct stat old {};
    fchmod(fd, stat(target.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644);
    const bool written = writeAll(fd, bytes) && fsync(fd) == 0;
    const int writeError = errno;
    const bool closed = close(fd) == 0;
    if (!written || !closed) {
        unlink(temp.c_str());
        return {false, "cannot be written (" + errorText(written ? errno : writeError) + ")"};
    }
    if (rename(temp.c_str(), target.c_str()) != 0) {
        const int renameError = errno;
        unlink(temp.c_str());
        return {false, "cannot be replaced (" + errorText(renameError) + ")"};
    }
    return {true, {}};
}

} // namespace platform::profile
