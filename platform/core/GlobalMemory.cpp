// SPDX-License-Identifier: GPL-3.0-or-later
// Global memory: blocks of the session's shared arena, named by session-wide handles. The arena never
// moves a block, so a locked pointer stays valid until the block is freed. Each call takes the arena
// lock once; the lock is a futex in the shared mapping, so an uncontended call makes no system call.
// A lock that cannot be had within its time limit fails the call (0, nullptr, FALSE or the handle).
#include "platform/core/Api.h"
#include "platform/core/Process.h"
#include "platform/core/Remote.h"
#include "platform/core/Tables.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

using platform::arena::HandleKind;
using platform::arena::Locked;

namespace {

// Allocates under a hold of the arena lock that the caller already has.
HGLOBAL allocHeld(platform::detail::Process& p, platform::arena::Header& h, UINT flags, DWORD bytes) {
    platform::tables::AllocFailure why{};
    HGLOBAL mem = platform::tables::allocBlock(h, bytes, flags, p.instance, &why);
    if (mem == 0 && why == platform::tables::AllocFailure::Full) {
        // The heap or the handle table is full: blocks of programs that crashed may be holding it.
        platform::detail::sweepEnded(p, h);
        mem = platform::tables::allocBlock(h, bytes, flags, p.instance);
    }
    if (mem != 0) {
        // Tells this allocation apart from earlier ones under the same handle (platform::blockStamp).
        h.handles[mem].reserved = static_cast<WORD>(h.serial++);
    }
    return mem;
}

// The entry of a memory handle whose bytes lie inside the heap; a handle written over must not hand out
// memory outside it.
platform::arena::HandleEntry* heapEntry(platform::arena::Header& h, HGLOBAL mem) {
    auto* e = platform::tables::entry(h, mem, HandleKind::Memory);
    if (e == nullptr || e->ref < platform::arena::kHeapBegin ||
        std::uint64_t{e->ref} + e->size > platform::arena::kHeapEnd) {
        return nullptr;
    }
    return e;
}

} // namespace

HGLOBAL GlobalAlloc(UINT flags, DWORD bytes) {
    auto& p = platform::detail::process();
    Locked h(*p.arena);
    return h ? allocHeld(p, *h, flags, bytes) : HGLOBAL{0};
}

void* GlobalLock(HGLOBAL mem) {
    auto& p = platform::detail::process();
    Locked h(*p.arena);
    auto* e = h ? heapEntry(*h, mem) : nullptr;
    if (e == nullptr) {
        return nullptr;
    }
    if (e->lockCount < 0xFFFF) {
        ++e->lockCount;
    }
    return platform::tables::blockPayload(*h, *e);
}

BOOL GlobalUnlock(HGLOBAL mem) {
    auto& p = platform::detail::process();
    Locked h(*p.arena);
    auto* e = h ? platform::tables::entry(*h, mem, HandleKind::Memory) : nullptr;
    if (e == nullptr || e->lockCount == 0) {
        return FALSE;
    }
    --e->lockCount;
    return e->lockCount != 0 ? TRUE : FALSE;
}

HGLOBAL GlobalFree(HGLOBAL mem) {
    auto& p = platform::detail::process();
    Locked h(*p.arena);
    return h && platform::tables::freeBlock(*h, mem) ? HGLOBAL{0} : mem;
}

DWORD GlobalSize(HGLOBAL mem) {
    auto& p = platform::detail::process();
    Locked h(*p.arena);
    auto* e = h ? platform::tables::entry(*h, mem, HandleKind::Memory) : nullptr;
    return e == nullptr ? 0 : e->size;
}

namespace platform {

HGLOBAL allocFilled(UINT flags, DWORD bytes, std::span<const std::uint8_t> first) {
    auto& p = detail::process();
    Locked h(*p.arena);
    const HGLOBAL mem = h ? allocHeld(p, *h, flags, bytes) : HGLOBAL{0};
    if (mem == 0) {
        return 0;
    }
    auto* e = heapEntry(*h, mem);
    if (e == nullptr) {
        tables::freeBlock(*h, mem);
        return 0;
    }
    std::memcpy(tables::blockPayload(*h, *e), first.data(), std::min<std::size_t>(first.size(), e->size));
    return mem;
}

bool copyOutAndFree(HGLOBAL mem, std::span<std::uint8_t> out) {
    auto& p = detail::process();
    Locked h(*p.arena);
    if (!h) {
        return false;
    }
    bool copied = false;
    if (auto* e = heapEntry(*h, mem)) {
        std::memcpy(out.data(), tables::blockPayload(*h, *e), std::min<std::size_t>(out.size(), e->size));
        copied = true;
    }
    tables::freeBlock(*h, mem);
    return copied;
}

bool arenaLockTimedOut() {
    detail::Process* p = detail::joined();
    return p != nullptr && p->arena->lastLockFailed();
}

} // namespace platform
