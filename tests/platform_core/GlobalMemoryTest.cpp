// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/Api.h"
#include "platform/core/ArenaLayout.h"
#include "platform/core/Process.h"
#include "platform/core/Tables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

namespace {

// Checks the global heap calls through the handles they give: which sizes are served, what a freed
// handle answers, that blocks keep their own bytes, how a full arena recovers and how lock counts
// nest. The size table feeds one parameterised test; the others stand alone. Tests run in one
// process share one arena, so blocks left behind would narrow the room for the next test. The
// crash test goes below the API and writes the arena's tables itself, under the arena lock.
struct SizeCase {
    const char* what;
    DWORD bytes;
    bool served;
    friend void PrintTo(const SizeCase& c, std::ostream* os) {
        *os << c.what << " (" << c.bytes << " bytes)";
    }
};

class BlockSizes : public ::testing::TestWithParam<SizeCase> {};

TEST_P(BlockSizes, ServedOrRefused) {
    const SizeCase& c = GetParam();
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE | GMEM_ZEROINIT, c.bytes);
    // A refused size gives handle 0 and leaves nothing to free. Size 0 is among the refused ones,
    // so c.bytes - 1 further down cannot wrap.
    if (!c.served) {
        EXPECT_EQ(mem, 0);
        return;
    }
    ASSERT_NE(mem, 0);
    // Handles start at 32; the stale-handle test relies on this when it uses 1 and 31 as handles
    // that name no block.
    EXPECT_GE(mem, 32);
    // The size asked for comes back exactly, not rounded up to some allocation unit.
    EXPECT_EQ(GlobalSize(mem), c.bytes);
    auto* bytes = static_cast<unsigned char*>(GlobalLock(mem));
    ASSERT_NE(bytes, nullptr);
    std::vector<unsigned char> zeros(c.bytes, 0);
    EXPECT_EQ(std::memcmp(bytes, zeros.data(), c.bytes), 0);
    bytes[c.bytes - 1] = 0x5A; // the last byte is the block's own
    GlobalUnlock(mem);
    EXPECT_EQ(GlobalFree(mem), 0);
}

// A 16-bit signed size of 32 768 or more arrives widened with its sign.
constexpr DWORD widened(int v) {
    // 32768 becomes -32768 and then 0xFFFF8000; 65535 becomes -1 and then 0xFFFFFFFF. Without the
    // int16_t step, 32768 would stay a plain size of 32 KiB.
    return static_cast<DWORD>(static_cast<std::int32_t>(static_cast<std::int16_t>(v)));
}

// 64 KiB is served, so the limit is not that of a 16-bit size. The widened sizes are refused
// because they come out close to 4 GiB.
INSTANTIATE_TEST_SUITE_P(GlobalAlloc, BlockSizes,
                         ::testing::Values(SizeCase{"zero", 0, false}, SizeCase{"one", 1, true},
                                           SizeCase{"key", 8, true}, SizeCase{"city record", 911, true},
                                           SizeCase{"largest signed", 32767, true},
                                           SizeCase{"32768 widened", widened(32768), false},
                                           SizeCase{"65535 widened", widened(65535), false},
                                           SizeCase{"64 KiB", 65536, true},
                                           SizeCase{"more than the arena", DWORD{32} << 20, false}),
                         [](const auto& row) {
                             // GoogleTest takes only letters, digits and underscores in these
                             // names, so "city record" becomes "city_record". The names must also
                             // stay distinct after the change.
                             std::string name = row.param.what;
                             for (char& ch : name) {
                                 // The cast matters because isalnum is undefined for a negative
                                 // char.
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) {
                                     ch = '_';
                                 }
                             }
                             return name;
                         });

TEST(GlobalMemory, ZeroInitGivesZerosEvenInAReusedBlock) {
    HGLOBAL first = GlobalAlloc(GMEM_MOVEABLE, 911);
    ASSERT_NE(first, 0);
    // Dirties the block before freeing it, so that a second block placed on the same memory would
    // show 0xFF if it were not cleared.
    std::memset(GlobalLock(first), 0xFF, 911);
    GlobalUnlock(first);
    GlobalFree(first);
    HGLOBAL second = GlobalAlloc(GHND | GMEM_DDESHARE, 911);
    ASSERT_NE(second, 0);
    auto* bytes = static_cast<unsigned char*>(GlobalLock(second));
    for (int i = 0; i < 911; ++i) {
        ASSERT_EQ(bytes[i], 0) << "byte " << i;
    }
    GlobalUnlock(second);
    GlobalFree(second);
}

TEST(GlobalMemory, StaleHandleFailsAndIsNotGivenAgainAtOnce) {
    HGLOBAL mem = GlobalAlloc(GHND, 100);
    ASSERT_NE(mem, 0);
    ASSERT_EQ(GlobalFree(mem), 0);
    EXPECT_EQ(GlobalLock(mem), nullptr);
    EXPECT_EQ(GlobalSize(mem), 0u);
    // FALSE is also the answer to a last unlock, so this result alone does not tell a stale handle
    // from a live one.
    EXPECT_EQ(GlobalUnlock(mem), FALSE);
    EXPECT_EQ(GlobalFree(mem), mem); // names no block
    std::set<HGLOBAL> later;
    // The new blocks have the freed block's size and stay allocated during the loop. A handle
    // reused at once would let an old copy of it reach a stranger's block.
    for (int i = 0; i < 200; ++i) {
        HGLOBAL next = GlobalAlloc(GHND, 100);
        ASSERT_NE(next, 0);
        EXPECT_NE(next, mem) << "freed handle given again after " << i << " allocations";
        later.insert(next);
    }
    EXPECT_EQ(GlobalSize(mem), 0u);
    for (HGLOBAL h : later) {
        GlobalFree(h);
    }
    for (HGLOBAL unknown : {HGLOBAL{0}, HGLOBAL{1}, HGLOBAL{31}, HGLOBAL{65535}}) {
        EXPECT_EQ(GlobalLock(unknown), nullptr) << unknown;
        EXPECT_EQ(GlobalSize(unknown), 0u) << unknown;
    }
}

TEST(GlobalMemory, BlocksDoNotOverlapAndKeepTheirBytes) {
    std::vector<std::pair<HGLOBAL, DWORD>> blocks;
    for (DWORD i = 0; i < 300; ++i) {
        // Sizes run from 1 to 2000 and are never 0, which would be refused: i = 54 gives 1999, i =
        // 55 gives 36.
        DWORD size = 1 + (i * 37) % 2000;
        HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, size);
        ASSERT_NE(mem, 0);
        // Neighbours in the list get different fill bytes, so a write across a block's end shows
        // up in the final check. The value repeats after 256 blocks.
        std::memset(GlobalLock(mem), static_cast<int>(i & 0xFF), size);
        GlobalUnlock(mem);
        blocks.emplace_back(mem, size);
        if (i % 3 == 0) { // free some on the way so that freed blocks are taken again
            // For i = 0, 3, 6, 9 this frees blocks 0, 1, 3, 4: the index grows with each step of
            // three, so no block is freed twice. Size 0 marks the entry as freed for the check
            // below.
            GlobalFree(blocks[i / 2].first);
            blocks[i / 2].second = 0;
        }
    }
    for (DWORD i = 0; i < blocks.size(); ++i) {
        auto [mem, size] = blocks[i];
        if (size == 0) {
            continue;
        }
        auto* bytes = static_cast<unsigned char*>(GlobalLock(mem));
        ASSERT_NE(bytes, nullptr);
        for (DWORD b = 0; b < size; ++b) {
            ASSERT_EQ(bytes[b], i & 0xFF) << "block " << i << " byte " << b;
        }
        GlobalUnlock(mem);
        GlobalFree(mem);
    }
}

TEST(GlobalMemory, UsedUpArenaRefusesThenServesAgainAfterFrees) {
    std::vector<HGLOBAL> blocks;
    for (;;) {
        HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, 32000);
        if (mem == 0) {
            break;
        }
        blocks.push_back(mem);
        // Stops a loop that would otherwise not end: 2000 blocks of 32000 bytes are 64 MB, more
        // than the arena serves.
        ASSERT_LT(blocks.size(), 2000u) << "the arena never refused";
    }
    EXPECT_GT(blocks.size(), 100u);
    EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, 32000), 0);
    for (HGLOBAL mem : blocks) {
        ASSERT_EQ(GlobalFree(mem), 0);
    }
    HGLOBAL again = GlobalAlloc(GMEM_MOVEABLE, 32000);
    EXPECT_NE(again, 0);
    HGLOBAL small = GlobalAlloc(GMEM_MOVEABLE, 911);
    EXPECT_NE(small, 0) << "a used-up heap serves a small block from a freed larger one";
    // Freed neighbours merge: a block larger than any freed one is served again.
    HGLOBAL large = GlobalAlloc(GMEM_MOVEABLE, DWORD{4} << 20);
    // 4 MiB is the room of about 131 of the freed blocks, so it can only come from merged
    // neighbours. The two blocks above are still held at this point.
    EXPECT_NE(large, 0);
    GlobalFree(again);
    GlobalFree(small);
    GlobalFree(large);
    HGLOBAL whole = GlobalAlloc(GMEM_MOVEABLE, DWORD{4} << 20);
    EXPECT_NE(whole, 0) << "all freed, the program gets the largest block it may hold again";
    GlobalFree(whole);
}

TEST(GlobalMemory, HeapHeldByACrashedProgramIsFreedWhenFull) {
    auto& p = platform::detail::process();
    std::vector<HGLOBAL> theirs;
    {
        // The lock is held for this scope only; it ends before GlobalAlloc below works on the same
        // arena.
        platform::arena::Locked h(*p.arena);
        // What two crashed programs leave: their entries, their sockets gone, and a heap full of their
        // blocks (each holds at most half of it).
        for (int program = 0; program < 2; ++program) {
            std::uint32_t slot = 0;
            while (h->programs[slot].used != 0) {
                ++slot;
            }
            HINSTANCE crashed =
                platform::tables::allocHandle(*h, platform::arena::HandleKind::Instance, 0, slot);
            auto& entry = h->programs[slot];
            entry = platform::arena::ProgramEntry{};
            entry.used = 1;
            entry.instance = crashed;
            std::snprintf(entry.socketName, sizeof entry.socketName, "gone%d.sock", program);
            // Runs until this program's share is used up, which is why it takes two programs to
            // fill the heap.
            while (HGLOBAL mem = platform::tables::allocBlock(*h, 32000, GMEM_MOVEABLE, crashed)) {
                theirs.push_back(mem);
            }
        }
        // Asks with owner 0, so that the refusal comes from the full heap and not from one
        // program's share.
        ASSERT_EQ(platform::tables::allocBlock(*h, 32000, GMEM_MOVEABLE, 0), 0) << "the heap is not full";
    }
    ASSERT_GT(theirs.size(), 100u);
    HGLOBAL mine = GlobalAlloc(GMEM_MOVEABLE, 32000);
    EXPECT_NE(mine, 0);
    // The crashed program's block is gone, and its handle now answers like any stale one.
    EXPECT_EQ(GlobalSize(theirs.front()), 0u);
    GlobalFree(mine);
}

TEST(GlobalMemory, LockCountsNest) {
    HGLOBAL mem = GlobalAlloc(GHND, 16);
    void* a = GlobalLock(mem);
    void* b = GlobalLock(mem);
    // The second lock gives the same address and only raises the count, which goes 1, 2 and then
    // back through 1 to 0.
    EXPECT_EQ(a, b);
    EXPECT_EQ(GlobalUnlock(mem), TRUE);  // still locked once
    EXPECT_EQ(GlobalUnlock(mem), FALSE); // now unlocked
    EXPECT_EQ(GlobalUnlock(mem), FALSE); // not locked at all
    GlobalFree(mem);
}

} // namespace
