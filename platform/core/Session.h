// SPDX-License-Identifier: GPL-3.0-or-later
// The session directory: where the programs of one user meet (the shared arena and one message socket
// per program). Its checks keep other users away from this user's programs and memory.
#pragma once

#include "platform/core/Api.h"

#include <string>

namespace platform {
namespace session {

// Longest file name this layer creates inside the session directory (socket names included).
constexpr std::size_t kLongestEntryName = 40;
// A Unix socket address holds 107 bytes of path and its terminator.
constexpr std::size_t kSocketPathLimit = 107;

// The directory chosen from the environment, before any check.
std::string chooseDirectory();

// Creates the directory (mode 0700) when missing, then refuses it when it is a symbolic link, not a
// directory, owned by another user, open to group or others, or too long for socket addresses inside
// it. Throws SessionError naming the directory and the reason.
void checkDirectory(const std::string& dir);

} // namespace session
} // namespace platform
