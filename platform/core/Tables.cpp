// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/Tables.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace platform::tables {

using arena::BlockHeader;
using arena::HandleEntry;
using arena::kHandleCount;
using arena::payloadBytes;

void copyField(char* field, std::size_t fieldBytes, const char* text) {
    std::size_t n = text == nullptr ? 0 : strnlen(text, fieldBytes - 1);
    if (n > 0) {
        std::memcpy(field, text, n);
    }
    field[n] = '\0';
}

// ---- Handles ----

WORD allocHandle(Header& h, HandleKind kind, HINSTANCE owner, std::uint32_t ref) {
    constexpr std::uint32_t span = kHandleCount - arena::kFirstHandle;
    std::uint32_t start = h.handleCursor < arena::kFirstHandle ? arena::kFirstHandle : h.handleCursor;
    for (std::uint32_t i = 0; i < span; ++i) {
        std::uint32_t candidate = arena::kFirstHandle + (start - arena::kFirstHandle + i) % span;
        HandleEntry& e = h.handles[candidate];
        if (e.kind == HandleKind::Free) {
            e = HandleEntry{kind, 0, owner, 0, 0, ref, 0};
            std::uint32_t next = candidate + 1;
            h.handleCursor = static_cast<WORD>(next >= kHandleCount ? arena::kFirstHandle : next);
            return static_cast<WORD>(candidate);
        }
    }
    return 0;
}

void freeHandle(Header& h, WORD handle) {
    if (handle >= arena::kFirstHandle) {
        h.handles[handle] = HandleEntry{};
    }
}

HandleEntry* entry(Header& h, WORD handle, HandleKind kind) {
    if (handle < arena::kFirstHandle || h.handles[handle].kind != kind) {
        return nullptr;
    }
    return &h.handles[handle];
}

// ---- Heap ----

namespace {

constexpr std::uint32_t kHeaderBytes = static_cast<std::uint32_t>(sizeof(BlockHeader));
using arena::kHeapBegin;
using arena::kHeapEnd;

// Whether an offset can be the header of a block below the heap's top: inside the heap, on the
// 16-byte grid every block starts on, with room for a header and the smallest payload.
bool blockOffsetValid(const Header& h, std::uint32_t offset) {
    return offset >= kHeapBegin && (offset - kHeapBegin) % arena::kSmallestPayload == 0 &&
           std::uint64_t{offset} + kHeaderBytes + arena::kSmallestPayload <= h.heapBump;
}

bool heapBumpValid(const Header& h) {
    return h.heapBump >= kHeapBegin && h.heapBump <= kHeapEnd &&
           (h.heapBump - kHeapBegin) % arena::kSmallestPayload == 0;
}

// The heap bytes the program's blocks take (kept in its instance handle, which the block's owner
// field names), nullptr when the owner is no program.
std::uint32_t* usageOf(Header& h, HINSTANCE owner) {
    HandleEntry* e = entry(h, owner, HandleKind::Instance);
    return e == nullptr ? nullptr : &e->size;
}

BlockHeader* blockAt(Header& h, std::uint32_t offset) {
    return reinterpret_cast<BlockHeader*>(reinterpret_cast<std::byte*>(&h) + offset);
}

// The smallest class whose payload holds the bytes.
std::optional<std::uint32_t> classFor(std::uint64_t bytes) {
    for (std::uint32_t c = 0; c < arena::kSizeClasses; ++c) {
        if (payloadBytes(c) >= bytes) {
            return c;
        }
    }
    return std::nullopt;
}

// The list of a free block: the largest class its payload holds.
std::uint32_t listFor(std::uint32_t payload) {
    std::uint32_t c = 0;
    while (c + 1 < arena::kSizeClasses && payloadBytes(c + 1) <= payload) {
        ++c;
    }
    return c;
}

void pushFree(Header& h, std::uint32_t offset) {
    BlockHeader* b = blockAt(h, offset);
    b->used = 0;
    b->handle = 0;
    std::uint32_t list = listFor(b->payload);
    b->nextFree = h.freeHead[list];
    h.freeHead[list] = offset;
}

// The first block of the list. A list whose head is no free block of the list's sizes (the arena
// was written over) is dropped; the next merge of free neighbours finds its blocks again.
std::uint32_t popFree(Header& h, std::uint32_t list) {
    std::uint32_t head = h.freeHead[list];
    if (head == 0) {
        return 0;
    }
    const BlockHeader* b = blockAt(h, head);
    if (head < kHeapBegin || (head - kHeapBegin) % arena::kSmallestPayload != 0 || b->used != 0 ||
        b->payload < payloadBytes(list) || std::uint64_t{head} + kHeaderBytes + b->payload > h.heapBump) {
        h.freeHead[list] = 0;
        return 0;
    }
    h.freeHead[list] = b->nextFree;
    return head;
}

// Cuts the block down to the payload, the rest becoming a free block. The rest's header is written
// before the block shrinks, so a walk of the heap meets a complete header wherever it steps.
void split(Header& h, std::uint32_t offset, std::uint32_t payload) {
    BlockHeader* b = blockAt(h, offset);
    if (b->payload < payload + kHeaderBytes + arena::kSmallestPayload) {
        return;
    }
    std::uint32_t rest = offset + kHeaderBytes + payload;
    *blockAt(h, rest) = BlockHeader{b->payload - payload - kHeaderBytes, 0, 0, 0, 0, 0};
    b->payload = payload;
    pushFree(h, rest);
}

// The header offset of the first block after the offset that a memory handle names; 0 when none.
std::uint32_t nextNamedBlock(Header& h, std::uint32_t offset) {
    std::uint32_t next = 0;
    for (std::uint32_t i = arena::kFirstHandle; i < kHandleCount; ++i) {
        const HandleEntry& e = h.handles[i];
        if (e.kind == HandleKind::Memory && e.ref >= offset + 2 * kHeaderBytes + arena::kSmallestPayload &&
            e.ref <= h.heapBump && (e.ref - kHeapBegin) % arena::kSmallestPayload == 0 &&
            (next == 0 || e.ref - kHeaderBytes < next)) {
            next = e.ref - kHeaderBytes;
        }
    }
    return next;
}

// Walks the heap's blocks end to end, keeping those inUse names, merging runs of the others into one
// free block each, and lowering the heap's end over a free run at its top. The free lists are rebuilt.
// A header that cannot be right becomes a free block reaching to the next block a handle names; with
// none after it, the heap ends there.
template <typename InUse> void compact(Header& h, InUse inUse) {
    for (auto& head : h.freeHead) {
        head = 0;
    }
    std::uint32_t offset = kHeapBegin;
    std::uint32_t run = 0; // start of the current run of free blocks, 0 = none
    while (offset + kHeaderBytes <= h.heapBump) {
        BlockHeader* b = blockAt(h, offset);
        std::uint64_t span = std::uint64_t{kHeaderBytes} + b->payload;
        if (b->payload == 0 || b->payload % arena::kSmallestPayload != 0 || offset + span > h.heapBump) {
            std::uint32_t next = nextNamedBlock(h, offset);
            if (next == 0) {
                break;
            }
            *b = BlockHeader{next - offset - kHeaderBytes, 0, 0, 0, 0, 0};
            span = next - offset;
        }
        if (inUse(*b, offset + kHeaderBytes)) {
            b->used = 1;
            b->nextFree = 0;
            if (run != 0) {
                pushFree(h, run);
                run = 0;
            }
        } else if (run == 0) {
            b->used = 0;
            b->handle = 0;
            run = offset;
        } else {
            blockAt(h, run)->payload += static_cast<std::uint32_t>(span);
        }
        offset = static_cast<std::uint32_t>(offset + span);
    }
    h.heapBump = run != 0 ? run : offset;
}

bool namedByItsHandle(Header& h, const BlockHeader& b, std::uint32_t payloadOffset) {
    if (b.used == 0) {
        return false;
    }
    HandleEntry* e = entry(h, b.handle, HandleKind::Memory);
    return e != nullptr && e->ref == payloadOffset && e->size <= b.payload;
}

// A block of the class: from its list, from the top of the heap, or cut from a larger free block.
std::optional<std::uint32_t> takeBlock(Header& h, std::uint32_t sizeClass) {
    const std::uint32_t payload = payloadBytes(sizeClass);
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (std::uint32_t offset = popFree(h, sizeClass); offset != 0) {
            split(h, offset, payload);
            return offset;
        }
        if (!heapBumpValid(h)) {
            repair(h); // written over: the walk finds where the blocks end
        }
        if (std::uint64_t{h.heapBump} + kHeaderBytes + payload <= kHeapEnd) {
            std::uint32_t offset = h.heapBump;
            *blockAt(h, offset) = BlockHeader{payload, 0, 0, 0, 0, 0};
            h.heapBump = offset + kHeaderBytes + payload;
            return offset;
        }
        for (std::uint32_t c = sizeClass + 1; c < arena::kSizeClasses; ++c) {
            if (std::uint32_t offset = popFree(h, c); offset != 0) {
                split(h, offset, payload);
                return offset;
            }
        }
        if (attempt == 0) {
            // The heap is used up: merge free neighbours and look again.
            compact(h, [&h](const BlockHeader& b, std::uint32_t at) { return namedByItsHandle(h, b, at); });
        }
    }
    return std::nullopt;
}

} // namespace

// The largest class whose block (header included) fits in one program's share.
constexpr std::uint64_t kLargestPayload = [] {
    std::uint64_t largest = 0;
    for (std::uint32_t c = 0; c < arena::kSizeClasses; ++c) {
        if (payloadBytes(c) + kHeaderBytes <= arena::kProgramHeapShare) {
            largest = payloadBytes(c);
        }
    }
    return largest;
}();

std::uint64_t largestBlock(const Header&) {
    return kLargestPayload;
}

HGLOBAL allocBlock(Header& h, std::uint64_t bytes, UINT flags, HINSTANCE owner, AllocFailure* why) {
    auto fail = [why](AllocFailure reason) {
        if (why != nullptr) {
            *why = reason;
        }
        return HGLOBAL{0};
    };
    if (bytes == 0 || bytes > largestBlock(h)) {
        return fail(AllocFailure::Size);
    }
    std::optional<std::uint32_t> sizeClass = classFor(bytes);
    if (!sizeClass) {
        return fail(AllocFailure::Size);
    }
    std::optional<std::uint32_t> offset = takeBlock(h, *sizeClass);
    if (!offset) {
        return fail(AllocFailure::Full);
    }
    // What the block takes of the heap counts against its program's share.
    std::uint32_t* usage = usageOf(h, owner);
    const std::uint32_t cost = kHeaderBytes + blockAt(h, *offset)->payload;
    if (usage != nullptr && std::uint64_t{*usage} + cost > arena::kProgramHeapShare) {
        pushFree(h, *offset);
        return fail(AllocFailure::Share);
    }
    std::uint32_t payload = *offset + kHeaderBytes;
    WORD handle = allocHandle(h, HandleKind::Memory, owner, payload);
    if (handle == 0) {
        pushFree(h, *offset);
        return fail(AllocFailure::Full);
    }
    if (usage != nullptr) {
        *usage += cost;
    }
    HandleEntry& e = h.handles[handle];
    e.size = static_cast<std::uint32_t>(bytes);
    e.flags = static_cast<std::uint8_t>(flags & 0xFF);
    BlockHeader* b = blockAt(h, *offset);
    b->handle = handle;
    b->used = 1;
    b->nextFree = 0;
    if ((flags & GMEM_ZEROINIT) != 0) {
        std::memset(blockPayload(h, e), 0, bytes);
    }
    return handle;
}

std::byte* blockPayload(Header& h, const HandleEntry& e) {
    return reinterpret_cast<std::byte*>(&h) + e.ref;
}

bool freeBlock(Header& h, HGLOBAL mem) {
    HandleEntry* e = entry(h, mem, HandleKind::Memory);
    if (e == nullptr) {
        return false;
    }
    std::uint32_t offset = e->ref - kHeaderBytes;
    if (std::uint32_t* usage = usageOf(h, e->owner)) {
        const std::uint32_t cost = kHeaderBytes + blockAt(h, offset)->payload;
        *usage = *usage > cost ? *usage - cost : 0;
    }
    freeHandle(h, mem);
    pushFree(h, offset);
    return true;
}

// ---- Programs and windows ----

arena::ProgramEntry* program(Header& h, HINSTANCE instance) {
    HandleEntry* e = entry(h, instance, HandleKind::Instance);
    if (e == nullptr || e->ref >= arena::kMaxPrograms) {
        return nullptr;
    }
    arena::ProgramEntry& p = h.programs[e->ref];
    return p.used != 0 && p.instance == instance ? &p : nullptr;
}

arena::WindowEntry* window(Header& h, HWND wnd) {
    HandleEntry* e = entry(h, wnd, HandleKind::Window);
    if (e == nullptr || e->ref >= arena::kMaxWindows) {
        return nullptr;
    }
    arena::WindowEntry& w = h.windows[e->ref];
    return w.used != 0 && w.hwnd == wnd ? &w : nullptr;
}

std::span<arena::WindowEntry> windowSlots(Header& h) {
    return {h.windows, std::min<std::size_t>(h.windowSlotEnd, arena::kMaxWindows)};
}

arena::WindowEntry* newWindow(Header& h, HINSTANCE owner) {
    for (std::uint32_t slot = 0; slot < arena::kMaxWindows; ++slot) {
        arena::WindowEntry& w = h.windows[slot];
        if (w.used == 0) {
            HWND wnd = allocHandle(h, HandleKind::Window, owner, slot);
            if (wnd == 0) {
                return nullptr;
            }
            h.windowSlotEnd = std::max(h.windowSlotEnd, slot + 1);
            w = arena::WindowEntry{};
            w.used = 1;
            w.hwnd = wnd;
            w.owner = owner;
            w.z = h.serial++;
            return &w;
        }
    }
    return nullptr;
}

void freeWindow(Header& h, HWND wnd) {
    if (arena::WindowEntry* w = window(h, wnd)) {
        *w = arena::WindowEntry{};
        freeHandle(h, wnd);
    }
}

void reapProgram(Header& h, HINSTANCE instance) {
    for (auto& w : windowSlots(h)) {
        if (w.used != 0 && w.owner == instance) {
            freeWindow(h, w.hwnd);
        }
    }
    // The program's blocks, found by walking the heap rather than the whole handle table, which a
    // program would otherwise read (and map) in full at every start that finds an ended one.
    bool walked = true;
    for (std::uint32_t offset = h.heapBegin; offset + kHeaderBytes <= h.heapBump;) {
        BlockHeader* b = blockAt(h, offset);
        const std::uint64_t span = std::uint64_t{kHeaderBytes} + b->payload;
        if (b->payload == 0 || b->payload % arena::kSmallestPayload != 0 || offset + span > h.heapBump) {
            walked = false; // a damaged header: the handle table is the way left
            break;
        }
        if (namedByItsHandle(h, *b, offset + kHeaderBytes) && h.handles[b->handle].owner == instance) {
            freeBlock(h, b->handle);
        }
        offset = static_cast<std::uint32_t>(offset + span);
    }
    for (std::uint32_t i = arena::kFirstHandle; !walked && i < kHandleCount; ++i) {
        if (h.handles[i].kind == HandleKind::Memory && h.handles[i].owner == instance) {
            freeBlock(h, static_cast<HGLOBAL>(i));
        }
    }
    if (arena::ProgramEntry* p = program(h, instance)) {
        *p = arena::ProgramEntry{};
    }
    if (entry(h, instance, HandleKind::Instance) != nullptr) {
        freeHandle(h, instance);
    }
}

// ---- Registered messages ----

UINT atom(Header& h, const char* name) {
    if (name == nullptr || *name == '\0' || std::strlen(name) >= arena::kAtomNameBytes) {
        return 0;
    }
    for (std::size_t i = 0; i < arena::kMaxAtoms; ++i) {
        arena::AtomEntry& a = h.atoms[i];
        if (a.name[0] == '\0') {
            copyField(a.name, sizeof a.name, name);
            return static_cast<UINT>(WM_REGISTERED_FIRST + i);
        }
        if (strcasecmp(a.name, name) == 0) {
            return static_cast<UINT>(WM_REGISTERED_FIRST + i);
        }
    }
    return 0;
}

// ---- Repair ----

namespace {

bool handleAgrees(Header& h, std::uint32_t i) {
    HandleEntry& e = h.handles[i];
    switch (e.kind) {
    case HandleKind::Free:
        return true;
    case HandleKind::Memory: {
        if (e.ref < kHeapBegin + kHeaderBytes || e.ref >= h.heapBump ||
            !blockOffsetValid(h, e.ref - kHeaderBytes)) {
            return false;
        }
        BlockHeader* b = blockAt(h, e.ref - kHeaderBytes);
        return b->used != 0 && b->handle == i && e.size <= b->payload;
    }
    case HandleKind::Window:
        return e.ref < arena::kMaxWindows && h.windows[e.ref].used != 0 && h.windows[e.ref].hwnd == i;
    case HandleKind::Instance:
        return e.ref < arena::kMaxPrograms && h.programs[e.ref].used != 0 && h.programs[e.ref].instance == i;
    }
    return false;
}

} // namespace

bool headerFieldsSane(const Header& h) {
    if (h.heapBegin != kHeapBegin || h.heapEnd != kHeapEnd || !heapBumpValid(h) ||
        h.handleCursor < arena::kFirstHandle) {
        return false;
    }
    for (std::uint32_t head : h.freeHead) {
        if (head != 0 && !blockOffsetValid(h, head)) {
            return false;
        }
    }
    return true;
}

void repair(Header& h) {
    // The fixed fields are put back; the walk below trusts none of the others.
    h.heapBegin = kHeapBegin;
    h.heapEnd = kHeapEnd;
    if (h.heapBump < kHeapBegin || h.heapBump > kHeapEnd) {
        h.heapBump = kHeapEnd; // the walk finds where the blocks end
    }
    h.heapBump = kHeapBegin + (h.heapBump - kHeapBegin) / arena::kSmallestPayload * arena::kSmallestPayload;
    for (std::uint32_t i = 0; i < kHandleCount; ++i) {
        if (i < arena::kFirstHandle || !handleAgrees(h, i)) {
            h.handles[i] = HandleEntry{};
        }
    }
    // The whole table, since the end mark itself may be what a dead program left half written.
    h.windowSlotEnd = 0;
    for (std::uint32_t slot = 0; slot < arena::kMaxWindows; ++slot) {
        arena::WindowEntry& w = h.windows[slot];
        if (w.used != 0 && entry(h, w.hwnd, HandleKind::Window) == nullptr) {
            w = arena::WindowEntry{};
        }
        if (w.used != 0) {
            h.windowSlotEnd = slot + 1;
        }
    }
    for (auto& p : h.programs) {
        if (p.used != 0 && entry(h, p.instance, HandleKind::Instance) == nullptr) {
            p = arena::ProgramEntry{};
        }
    }
    compact(h, [&h](const BlockHeader& b, std::uint32_t at) { return namedByItsHandle(h, b, at); });
    // A handle whose block fell outside the walked heap names nothing now.
    for (std::uint32_t i = arena::kFirstHandle; i < kHandleCount; ++i) {
        if (h.handles[i].kind == HandleKind::Memory && !handleAgrees(h, i)) {
            h.handles[i] = HandleEntry{};
        }
    }
    if (h.handleCursor < arena::kFirstHandle) {
        h.handleCursor = arena::kFirstHandle;
    }
    // What each program holds, counted again from the blocks that are left.
    for (std::uint32_t i = arena::kFirstHandle; i < kHandleCount; ++i) {
        if (h.handles[i].kind == HandleKind::Instance) {
            h.handles[i].size = 0;
        }
    }
    for (std::uint32_t i = arena::kFirstHandle; i < kHandleCount; ++i) {
        const HandleEntry& e = h.handles[i];
        if (e.kind == HandleKind::Memory) {
            if (std::uint32_t* usage = usageOf(h, e.owner)) {
                *usage += kHeaderBytes + blockAt(h, e.ref - kHeaderBytes)->payload;
            }
        }
    }
}

} // namespace platform::tables
