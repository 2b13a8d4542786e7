// SPDX-License-Identifier: GPL-3.0-or-later
// Checked copies in and out of shared blocks, each under one hold of the arena lock, so that no other
// program can free or reuse the block between the check and the copy.
#include "platform/core/SharedBlocks.h"

#include "platform/core/Process.h"
#include "platform/core/Tables.h"

#include <algorithm>
#include <cstring>

namespace platform {
namespace {

using arena::HandleKind;

// Ties each copy to one allocation: blockStamp takes a snapshot of a handle's table entry, and
// readBlock and writeBlock take it again and compare before copying. takeBlock needs no stamp,
// checking owner and size instead, then copies and frees. stampOf itself takes no lock, so its
// callers must hold it.
std::optional<BlockStamp> stampOf(arena::Header& h, HGLOBAL mem) {
    const arena::HandleEntry* e = tables::entry(h, mem, HandleKind::Memory);
    if (e == nullptr) {
        return std::nullopt;
    }
    return BlockStamp{mem, e->owner, e->size, e->ref, e->reserved};
}

} // namespace

std::optional<BlockStamp> blockStamp(HGLOBAL mem) {
    auto& p = detail::process();
    arena::Locked h(*p.arena);
    return h ? stampOf(*h, mem) : std::nullopt;
}

bool readBlock(const BlockStamp& stamp, std::span<std::uint8_t> out) {
    auto& p = detail::process();
    arena::Locked h(*p.arena);
    // An empty optional never equals a stamp, so a handle that names no block fails here too. Past
    // this test the entry below cannot be null.
    if (!h || stampOf(*h, stamp.handle) != stamp) {
        return false;
    }
    const arena::HandleEntry* e = tables::entry(*h, stamp.handle, HandleKind::Memory);
    // With out of 16 bytes and a block of 10, 10 are copied and the result is still true.
    std::memcpy(out.data(), tables::blockPayload(*h, *e), std::min<std::size_t>(out.size(), e->size));
    return true;
}

bool writeBlock(const BlockStamp& stamp, std::span<const std::uint8_t> in) {
    auto& p = detail::process();
    arena::Locked h(*p.arena);
    if (!h || stampOf(*h, stamp.handle) != stamp) {
        return false;
    }
    const arena::HandleEntry* e = tables::entry(*h, stamp.handle, HandleKind::Memory);
    std::memcpy(tables::blockPayload(*h, *e), in.data(), std::min<std::size_t>(in.size(), e->size));
    return true;
}

bool takeBlock(HGLOBAL mem, HINSTANCE owner, std::span<std::uint8_t> out) {
    auto& p = detail::process();
    arena::Locked h(*p.arena);
    if (!h) {
        return false;
    }
    const arena::HandleEntry* e = tables::entry(*h, mem, HandleKind::Memory);
    // A block smaller than out is refused, not copied short.
    if (e == nullptr || owner == 0 || e->owner != owner || e->size < out.size()) {
        return false;
    }
    // The copy comes first because freeBlock clears the entry e points to.
    std::memcpy(out.data(), tables::blockPayload(*h, *e), out.size());
    tables::freeBlock(*h, mem);
    return true;
}

} // namespace platform
