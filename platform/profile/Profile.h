// SPDX-License-Identifier: GPL-3.0-or-later
// Profile files (settings in "[section]" and "key=value" lines) and the free-memory figure: the small
// kernel services that need no window system.
//
// A bare file name ("orbis.ini") lives in the user's configuration directory: $XDG_CONFIG_HOME when it
// is an absolute path, else ~/.config. A name holding a '/' is used as it is. Names and values are
// 8-bit text, kept byte for byte; file names are never converted.
//
// A profile file is a regular file, or a symbolic link to one, of at most 1 MiB. Anything else at its
// name (a FIFO, a device, a directory, a longer file or one that grows past the bound while it is
// read) is read as no file, and left alone by a write; one line on standard error says why.
#pragma once

#include "platform/core/Types.h"

#include <cstdint>
#include <string>

// Copies the value of `key` in `section` (both matched with letter case ignored; blanks around the
// value dropped) into `buffer`, cut to size - 1 bytes and terminated, or `defaultValue` when the file,
// the section or the key is missing. A null key copies every key name of the section, a null section
// every section name, each terminated, with one more terminator at the end. Gives the number of bytes
// copied, not counting the final terminator; 0 for a null buffer or a size below 1.
int GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, int size, LPCSTR fileName);

// Sets `key` in `section` to `value`, keeping every other line of the file; adds the key at the end
// of its section, or the section at the end of the file. A null value removes the key, a null key the
// whole section. The file is written beside itself and renamed over, so it is never left half
// written; a symbolic link stays a link and its target is replaced; a missing configuration directory
// is created. FALSE when the name holds no profile file (left alone), when the file cannot be written,
// or when a name or value cannot be stored in one line (line breaks, '=' in a key, ']' in a section name).
BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName);

// The memory the machine has available, in bytes ("MemAvailable" of /proc/meminfo). A 64-bit value:
// a 32-bit figure would wrap with 4 GiB or more free. 0 when it cannot be read. `flags` is unused.
std::uint64_t GetFreeSpace(UINT flags);

namespace platform::profile {

// Where a profile file name leads: see the top of this file. Empty when no home directory is known.
std::string profilePath(const std::string& fileName);

// The "MemAvailable" figure of a /proc/meminfo text, in bytes; 0 when it is missing or malformed.
std::uint64_t availableMemory(const std::string& meminfoText);

} // namespace platform::profile
