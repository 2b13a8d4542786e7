// SPDX-License-Identifier: GPL-3.0-or-later
// Shared blocks as a program that serves others reaches them: who owns a block, and copies in and
// out that hold only while the handle still names the very allocation first seen. A handle that was
// freed and given again, or a block freed and its bytes handed to another, never matches.
#pragma once

#include "platform/core/Types.h"

#include <cstdint>
#include <optional>
#include <span>

namespace platform {

// One allocation of a shared block.
struct BlockStamp {
    HGLOBAL handle = 0;
    HINSTANCE owner = 0;      // the program that allocated it
    DWORD size = 0;           // the size asked for
    std::uint32_t place = 0;  // where its bytes lie in the arena
    std::uint16_t serial = 0; // told apart from an earlier allocation under the same handle
    bool operator==(const BlockStamp&) const = default;
};

// The allocation a handle names now; nullopt when it names no block.
std::optional<BlockStamp> blockStamp(HGLOBAL mem);
// Copies the block's first out.size() bytes (no more than its size) under the session lock, only when
// the handle still names that allocation; false otherwise, and out is left as it was.
bool readBlock(const BlockStamp& stamp, std::span<std::uint8_t> out);
// Copies the bytes into the block (no more than its size) under the same condition; false otherwise.
bool writeBlock(const BlockStamp& stamp, std::span<const std::uint8_t> in);

// A block handed over whole, as a request block is: when the handle names a block of that owner of at
// least out.size() bytes, its first out.size() bytes are copied and the block is freed, under one hold
// of the session lock; false otherwise, with the block and out left as they were.
bool takeBlock(HGLOBAL mem, HINSTANCE owner, std::span<std::uint8_t> out);

} // namespace platform
