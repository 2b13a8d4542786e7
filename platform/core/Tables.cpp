#include "platform/core/Tables.h"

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

BlockHeader* blockAt(Header& h, std::uint32_t offset) {
    return reinterpret_cast<BlockHeader*>(reinterpret_cast<std::byte*>(&h) + offset);
}

std::optional<std::uint32_t> classFor(std::uint64_t bytes) {
    for (std::uint32_t c = 0; c < arena::kSizeClasses; ++c) {
        if (payloadBytes(c) >= bytes) {
            return c;
        }
    }
    return std::nullopt;
}

// A block of the class (or, when the heap is used up, of a larger class): its header offset.
std::optional<std::uint32_t> takeBlock(Header& h, std::uint32_t sizeClass) {
    if (std::uint32_t head = h.freeHead[sizeClass]; head != 0) {
        h.freeHead[sizeClass] = blockAt(h, head)->nextFree;
        return head;
    }
    std::uint64_t need = sizeof(BlockHeader) + payloadBytes(sizeClass);
    if (h.heapBump + need <= h.heapEnd) {
        std::uint32_t offset = h.heapBump;
        BlockHeader* b = blockAt(h, offset);
        *b = BlockHeader{sizeClass, 0, 0, 0, 0, 0};
        // The header is written before the heap grows over it, so a walk of the heap never meets an
        // unwritten header.
        h.heapBump = static_cast<std::uint32_t>(h.heapBump + need);
        return offset;
    }
    for (std::uint32_t c = sizeClass + 1; c < arena::kSizeClasses; ++c) {
        if (std::uint32_t head = h.freeHead[c]; head != 0) {
            h.freeHead[c] = blockAt(h, head)->nextFree;
            return head;
        }
    }
    return std::nullopt;
}

void pushFree(Header& h, std::uint32_t offset) {
    BlockHeader* b = blockAt(h, offset);
    b->used = 0;
    b->handle = 0;
    b->nextFree = h.freeHead[b->sizeClass];
    h.freeHead[b->sizeClass] = offset;
}

} // namespace

std::uint64_t largestBlock(const Header& h) { return h.heapEnd - h.heapBegin - sizeof(BlockHeader); }

HGLOBAL allocBlock(Header& h, std::uint64_t bytes, UINT flags, HINSTANCE owner) {
    if (bytes == 0 || bytes > largestBlock(h)) {
        return 0;
    }
    std::optional<std::uint32_t> sizeClass = classFor(bytes);
    if (!sizeClass) {
        return 0;
    }
    std::optional<std::uint32_t> offset = takeBlock(h, *sizeClass);
    if (!offset) {
        return 0;
    }
    std::uint32_t payload = *offset + static_cast<std::uint32_t>(sizeof(BlockHeader));
    WORD handle = allocHandle(h, HandleKind::Memory, owner, payload);
    if (handle == 0) {
        pushFree(h, *offset);
        return 0;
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

std::byte* blockPayload(Header& h, const HandleEntry& e) { return reinterpret_cast<std::byte*>(&h) + e.ref; }

bool freeBlock(Header& h, HGLOBAL mem) {
    HandleEntry* e = entry(h, mem, HandleKind::Memory);
    if (e == nullptr) {
        return false;
    }
    std::uint32_t offset = e->ref - static_cast<std::uint32_t>(sizeof(BlockHeader));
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

arena::WindowEntry* newWindow(Header& h, HINSTANCE owner) {
    for (std::uint32_t slot = 0; slot < arena::kMaxWindows; ++slot) {
        arena::WindowEntry& w = h.windows[slot];
        if (w.used == 0) {
            HWND wnd = allocHandle(h, HandleKind::Window, owner, slot);
            if (wnd == 0) {
                return nullptr;
            }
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
    for (auto& w : h.windows) {
        if (w.used != 0 && w.owner == instance) {
            freeWindow(h, w.hwnd);
        }
    }
    for (std::uint32_t i = arena::kFirstHandle; i < kHandleCount; ++i) {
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
        if (e.ref < h.heapBegin + sizeof(BlockHeader) || e.ref >= h.heapBump) {
            return false;
        }
        BlockHeader* b = blockAt(h, e.ref - static_cast<std::uint32_t>(sizeof(BlockHeader)));
        return b->used != 0 && b->handle == i && b->sizeClass < arena::kSizeClasses &&
               e.size <= payloadBytes(b->sizeClass);
    }
    case HandleKind::Window:
        return e.ref < arena::kMaxWindows && h.windows[e.ref].used != 0 && h.windows[e.ref].hwnd == i;
    case HandleKind::Instance:
        return e.ref < arena::kMaxPrograms && h.programs[e.ref].used != 0 &&
               h.programs[e.ref].instance == i;
    }
    return false;
}

// Walks the heap's blocks end to end; a block is in use only when a memory handle names it. The walk
// stops at the first header that cannot be right, and the heap ends there.
void rebuildHeap(Header& h) {
    for (auto& head : h.freeHead) {
        head = 0;
    }
    std::uint32_t offset = h.heapBegin;
    while (offset + sizeof(BlockHeader) <= h.heapBump) {
        BlockHeader* b = blockAt(h, offset);
        std::uint64_t span = b->sizeClass < arena::kSizeClasses
                                 ? sizeof(BlockHeader) + std::uint64_t{payloadBytes(b->sizeClass)}
                                 : 0;
        if (span == 0 || offset + span > h.heapBump) {
            h.heapBump = offset;
            break;
        }
        std::uint32_t payload = offset + static_cast<std::uint32_t>(sizeof(BlockHeader));
        HandleEntry* e = b->used != 0 ? entry(h, b->handle, HandleKind::Memory) : nullptr;
        if (e == nullptr || e->ref != payload) {
            pushFree(h, offset);
        } else {
            b->nextFree = 0;
        }
        offset = static_cast<std::uint32_t>(offset + span);
    }
}

} // namespace

void repair(Header& h) {
    if (h.heapBump < h.heapBegin || h.heapBump > h.heapEnd) {
        h.heapBump = h.heapBegin;
    }
    for (std::uint32_t i = 0; i < kHandleCount; ++i) {
        if (i < arena::kFirstHandle || !handleAgrees(h, i)) {
            h.handles[i] = HandleEntry{};
        }
    }
    for (auto& w : h.windows) {
        if (w.used != 0 && entry(h, w.hwnd, HandleKind::Window) == nullptr) {
            w = arena::WindowEntry{};
        }
    }
    for (auto& p : h.programs) {
        if (p.used != 0 && entry(h, p.instance, HandleKind::Instance) == nullptr) {
            p = arena::ProgramEntry{};
        }
    }
    rebuildHeap(h);
    // Blocks whose handle survived but whose header was lost in the walk are dropped too.
    for (std::uint32_t i = arena::kFirstHandle; i < kHandleCount; ++i) {
        if (h.handles[i].kind == HandleKind::Memory && !handleAgrees(h, i)) {
            h.handles[i] = HandleEntry{};
        }
    }
    if (h.handleCursor < arena::kFirstHandle) {
        h.handleCursor = arena::kFirstHandle;
    }
}

} // namespace platform::tables
