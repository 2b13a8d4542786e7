// Global memory: blocks of the session's shared arena, named by session-wide handles. The arena never
// moves a block, so a locked pointer stays valid until the block is freed. Each call takes the arena
// lock once; the lock is a futex in the shared mapping, so an uncontended call makes no system call.
// A lock that cannot be had within its time limit fails the call (0, nullptr, FALSE or the handle).
#include "platform/core/Api.h"
#include "platform/core/Process.h"
#include "platform/core/Remote.h"
#include "platform/core/Tables.h"

#include <cstdint>

using platform::arena::HandleKind;
using platform::arena::Locked;

HGLOBAL GlobalAlloc(UINT flags, DWORD bytes) {
    auto& p = platform::detail::process();
    Locked h(*p.arena);
    if (!h) {
        return 0;
    }
    platform::tables::AllocFailure why{};
    HGLOBAL mem = platform::tables::allocBlock(*h, bytes, flags, p.instance, &why);
    if (mem == 0 && why == platform::tables::AllocFailure::Full) {
        // The heap or the handle table is full: blocks of programs that crashed may be holding it.
        platform::detail::sweepEnded(p, *h);
        mem = platform::tables::allocBlock(*h, bytes, flags, p.instance);
    }
    if (mem != 0) {
        // Tells this allocation apart from earlier ones under the same handle (platform::blockStamp).
        h->handles[mem].reserved = static_cast<WORD>(h->serial++);
    }
    return mem;
}

void* GlobalLock(HGLOBAL mem) {
    auto& p = platform::detail::process();
    Locked h(*p.arena);
    auto* e = h ? platform::tables::entry(*h, mem, HandleKind::Memory) : nullptr;
    // A handle written over must not hand out memory outside the heap.
    if (e == nullptr || e->ref < platform::arena::kHeapBegin ||
        std::uint64_t{e->ref} + e->size > platform::arena::kHeapEnd) {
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

bool arenaLockTimedOut() {
    detail::Process* p = detail::joined();
    return p != nullptr && p->arena->lastLockFailed();
}

} // namespace platform
