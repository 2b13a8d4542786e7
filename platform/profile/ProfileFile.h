// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and replacing one profile file, whatever its name turns out to be. A profile file is a
// regular file (or a symbolic link to one) of at most kLargestProfile bytes. Anything else in its
// place - a FIFO, a device, a directory, a socket, a file that is too long or grows past the bound
// while it is read - is never blocked on, read without end or written into: it is refused with a
// reason. Internal to the profile library, and used by its tests.
#pragma once

#include <cstddef>
#include <string>

namespace platform::profile {

// No settings file comes near this; a longer one is not a settings file.
inline constexpr std::size_t kLargestProfile = std::size_t{1} << 20;

struct ProfileRead {
    enum class Outcome {
        Text,    // `bytes` holds the whole file
        Missing, // no file of that name: not worth a word
        Refused, // something is there that is not a profile file; `why` says what
    };
    Outcome outcome = Outcome::Missing;
    std::string bytes;
    std::string why; // "is a FIFO, not a regular file", "cannot be read (Permission denied)", ...
};

// Reads the file at `path` (a link is followed) without ever waiting on it.
ProfileRead readProfileFile(const std::string& path);

struct ProfileWrite {
    bool written = false;
    std::string why; // when not written: what is at the name, or which step failed
};

// Where a new version of the file at `path` goes and what it holds now. A missing file is created at
// `path`; a symbolic link to a regular file stays a link, and its target is what gets replaced. A
// name that holds anything but a profile file is left alone: `old` is then Refused.
struct ReplaceTarget {
    std::string path; // the file that the rename replaces: `path`, or the end of its links
    ProfileRead old;  // Text or Missing, or Refused
};
ReplaceTarget findReplaceTarget(const std::string& path);

// Writes `bytes` beside `target` and renames them over it, so a reader sees the old file or the new
// one, never a part. The file keeps its permissions (0644 for a new one).
ProfileWrite writeReplacing(const std::string& target, const std::string& bytes);

} // namespace platform::profile
