// SPDX-License-Identifier: GPL-3.0-or-later
// The layout of the session's shared arena: one file in the session directory, mapped by every
// program, holding the session-wide tables and the heap of global memory blocks. Everything inside is
// addressed by offsets or indexes, never by pointers, since each program maps it at its own address.
// Changing any structure here means raising kLayoutVersion.
#pragma once

#include "platform/core/Types.h"

#include <cstddef>
#include <cstdint>
#include <pthread.h>

namespace platform::arena {

constexpr std::uint64_t kMagic = 0x314e524142524f00ULL; // "\0ORBARN1"
constexpr std::uint32_t kLayoutVersion = 2;
constexpr std::size_t kArenaBytes = std::size_t{16} << 20;

constexpr std::size_t kHandleCount = 65536;
// Handles below this value are never given out, so that every instance handle is 32 or more and a
// start error (below 32) never looks like an instance.
constexpr WORD kFirstHandle = 32;
constexpr std::size_t kMaxPrograms = 64;
constexpr std::size_t kMaxWindows = 4096;
constexpr std::size_t kMaxAtoms = 1024;

constexpr std::size_t kModuleNameBytes = 64;
constexpr std::size_t kSocketNameBytes = 48;
constexpr std::size_t kClassNameBytes = 64;
constexpr std::size_t kTitleBytes = 256;
constexpr std::size_t kAtomNameBytes = 64;

// A block is served from the free list of its size class (payloads of 16 << class bytes up); the heap
// grows by blocks of exactly a class's size, and larger free blocks are split. Free neighbours are
// merged when the heap runs out.
constexpr std::size_t kSizeClasses = 24;
constexpr std::uint32_t kSmallestPayload = 16;

enum class HandleKind : std::uint8_t { Free = 0, Memory = 1, Window = 2, Instance = 3 };

struct HandleEntry {
    HandleKind kind;
    std::uint8_t flags; // GlobalAlloc flags (low byte kept) for memory blocks
    HINSTANCE owner;    // the program that made the object; its end frees it
    WORD lockCount;     // memory blocks: GlobalLock count
    WORD reserved;      // memory blocks: the allocation's serial (see SharedBlocks.h)
    std::uint32_t ref;  // memory: payload offset; window: window slot; instance: program slot
    std::uint32_t size; // memory: the size asked for; instance: heap bytes its blocks take (headers in)
};
static_assert(sizeof(HandleEntry) == 16);

struct ProgramEntry {
    std::uint8_t used;
    std::uint8_t reserved;
    HINSTANCE instance;
    std::int32_t pid;
    std::uint64_t startSerial; // order of joining, for the previous instance
    std::uint64_t startTime;   // the process's start time (clock ticks since boot): pid and this name it
    char module[kModuleNameBytes];
    char socketName[kSocketNameBytes]; // file name inside the session directory
};

struct WindowEntry {
    std::uint8_t used;
    std::uint8_t child; // WS_CHILD: not among the top-level windows
    HWND hwnd;
    HWND parent;        // parent of a child window, owner of a top-level one
    HINSTANCE instance; // as given to CreateWindow
    WORD id;            // child windows: the id given in place of a menu
    HINSTANCE owner;    // the program that created the window
    std::uint32_t style;
    std::uint64_t z; // larger is nearer the top
    char className[kClassNameBytes];
    char title[kTitleBytes]; // cut to kTitleBytes - 1
};

struct AtomEntry {
    char name[kAtomNameBytes]; // empty: unused
};

// Precedes every block of the heap; blocks lie end to end from heapBegin to heapBump.
struct BlockHeader {
    std::uint32_t payload; // bytes after the header, a multiple of 16
    HGLOBAL handle;
    std::uint8_t used;
    std::uint8_t reserved;
    std::uint32_t nextFree; // offset of the next free block header of the same class, 0 = none
    std::uint32_t reserved2;
};
static_assert(sizeof(BlockHeader) == 16);

struct Header {
    std::uint64_t magic;
    std::uint32_t version;
    std::uint32_t totalBytes;
    pthread_mutex_t mutex;   // process-shared, robust
    HINSTANCE lockHolder;    // the program inside the lock (0: none or not yet joined)
    WORD handleCursor;       // round-robin start of the next handle search
    std::uint32_t heapBegin; // always kHeapBegin; checked, never trusted
    std::uint32_t heapEnd;   // always kHeapEnd; checked, never trusted
    std::uint32_t heapBump;
    std::uint32_t freeHead[kSizeClasses]; // by the largest class a free block's payload holds
    std::uint64_t serial;
    // One past the highest window slot ever taken: the window searches stop there, so that a program
    // reads (and maps) only the part of the window table that is in use.
    std::uint32_t windowSlotEnd;
    std::uint32_t reserved;
    HandleEntry handles[kHandleCount];
    ProgramEntry programs[kMaxPrograms];
    WindowEntry windows[kMaxWindows];
    AtomEntry atoms[kMaxAtoms];
};

constexpr std::uint32_t kHeapBegin = static_cast<std::uint32_t>((sizeof(Header) + 63) / 64 * 64);
constexpr std::uint32_t kHeapEnd = static_cast<std::uint32_t>(kArenaBytes);
static_assert(kHeapBegin < kArenaBytes / 2);
// No program may hold more than half of the heap, so that one program cannot starve the others.
constexpr std::uint64_t kProgramHeapShare = (kHeapEnd - kHeapBegin) / 2;

constexpr std::uint32_t payloadBytes(std::uint32_t sizeClass) {
    return kSmallestPayload << sizeClass;
}

} // namespace platform::arena
