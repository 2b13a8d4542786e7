// SPDX-License-Identifier: GPL-3.0-or-later
// Repair of the session tables after a program died inside the arena lock: each case leaves one
// change half made, and the repaired tables must agree with each other and serve the whole heap again.
#include "platform/core/Arena.h"
#include "platform/core/Tables.h"
#include "platform/core/testing/TempSession.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <vector>

namespace {

using namespace platform;
using arena::BlockHeader;
using arena::HandleKind;
using arena::Header;

// The handle's entry leads to the payload, and the block's header lies directly in front of it.
// The handle must be live, because a missing entry is not checked for here.
BlockHeader& headerOf(Header& h, HGLOBAL mem) {
    auto* e = tables::entry(h, mem, HandleKind::Memory);
    return *reinterpret_cast<BlockHeader*>(tables::blockPayload(h, *e) - sizeof(BlockHeader));
}

// Every memory handle names a block that names it back, and blocks of live handles do not overlap.
void expectConsistent(Header& h) {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> spans;
    for (std::uint32_t i = 0; i < arena::kHandleCount; ++i) {
        const auto& e = h.handles[i];
        if (e.kind != HandleKind::Memory) {
            continue;
        }
        EXPECT_GE(e.ref, arena::kHeapBegin + sizeof(BlockHeader)) << "a block among the tables";
        // Added in 64 bits, since in 32 bits a damaged offset such as 0xFFFFFFF0 plus 0x20 would
        // wrap to 0x10 and pass.
        EXPECT_LE(std::uint64_t{e.ref} + e.size, arena::kHeapEnd) << "a block beyond the arena";
        BlockHeader& b = headerOf(h, static_cast<HGLOBAL>(i));
        EXPECT_EQ(b.used, 1) << "handle " << i;
        EXPECT_EQ(b.handle, i);
        EXPECT_LE(e.size, b.payload);
        // Uses the block's full capacity and not the requested size, so an overlap in unused tail
        // bytes counts too.
        spans.emplace_back(e.ref, e.ref + b.payload);
    }
    std::sort(spans.begin(), spans.end());
    // Once sorted by start, comparing neighbours is enough: if no block reaches into the next one,
    // none reaches any later one.
    for (std::size_t i = 1; i < spans.size(); ++i) {
        EXPECT_LE(spans[i - 1].second, spans[i].first) << "blocks overlap";
    }
    for (auto& w : h.windows) {
        if (w.used != 0) {
            // A window slot in use must have a live handle of the Window kind, which the damage
            // row with a freed window handle breaks.
            EXPECT_NE(tables::entry(h, w.hwnd, HandleKind::Window), nullptr);
        }
    }
}

// One kind of half-made change. The function damages the tables directly and may set an entry of
// the list to 0 when it gives up that handle itself.
struct Damage {
    const char* what;
    std::function<void(Header&, std::vector<HGLOBAL>&)> apply;
    int lost; // blocks the damage may cost at most; every other block keeps its handle and bytes
    friend void PrintTo(const Damage& d, std::ostream* os) { *os << d.what; }
};

// Counts handles that still reach their own bytes. SetUp filled each block with the low byte of
// its handle, so handle 300 expects 44 throughout, and a handle led to another block normally
// finds the wrong value and is not counted.
int liveBlocks(Header& h, const std::vector<HGLOBAL>& blocks) {
    int live = 0;
    for (HGLOBAL mem : blocks) {
        auto* e = mem == 0 ? nullptr : tables::entry(h, mem, HandleKind::Memory);
        if (e == nullptr) {
            continue;
        }
        auto* bytes = reinterpret_cast<unsigned char*>(tables::blockPayload(h, *e));
        bool kept = true;
        for (std::uint32_t i = 0; i < e->size; ++i) {
            kept = kept && bytes[i] == static_cast<unsigned char>(mem);
        }
        live += kept ? 1 : 0;
    }
    return live;
}

// Builds a fresh arena with live blocks and gaps between them for each row, apart from the arena
// of the running test program.
class Repair : public ::testing::TestWithParam<Damage> {
  protected:
    void SetUp() override {
        dir = platform::testing::makeTempDir("orbis-rep");
        a = std::make_unique<arena::Arena>(dir);
        Header& h = a->header();
        for (int i = 0; i < 40; ++i) {
            // Forty sizes from 100 to 2050 bytes in steps of 50, all for owner 40, so the blocks
            // fall into different size ranges.
            blocks.push_back(tables::allocBlock(h, 100 + 50 * static_cast<std::uint64_t>(i), GHND, 40));
        }
        // Frees blocks 0, 4, 8 up to 36, which leaves thirty live ones with free space among them.
        // The damage rows therefore use indices that are not multiples of four.
        for (int i = 0; i < 40; i += 4) {
            tables::freeBlock(h, blocks[i]);
            blocks[i] = 0;
        }
        for (HGLOBAL mem : blocks) {
            if (mem != 0) {
                auto* e = tables::entry(h, mem, HandleKind::Memory);
                // Filled after the frees and for the requested size only, matching what liveBlocks
                // reads back.
                std::memset(tables::blockPayload(h, *e), static_cast<unsigned char>(mem), e->size);
            }
        }
    }
    void TearDown() override {
        // The arena is let go before the directory it was made in is removed.
        a.reset();
        std::filesystem::remove_all(dir);
    }
    std::string dir;
    std::unique_ptr<arena::Arena> a;
    std::vector<HGLOBAL> blocks;
};

TEST_P(Repair, TablesAgreeAndTheHeapServes) {
    Header& h = a->header();
    const int before = liveBlocks(h, blocks);
    GetParam().apply(h, blocks);
    tables::repair(h);
    EXPECT_TRUE(tables::headerFieldsSane(h));
    expectConsistent(h);
    EXPECT_GE(liveBlocks(h, blocks), before - GetParam().lost);
    // Blocks that survived keep serving; after all are freed the largest block is served again.
    for (HGLOBAL mem : blocks) {
        if (mem != 0 && tables::entry(h, mem, HandleKind::Memory) != nullptr) {
            EXPECT_TRUE(tables::freeBlock(h, mem));
        }
    }
    std::vector<HGLOBAL> fill;
    while (HGLOBAL mem = tables::allocBlock(h, 30000, GHND, 40)) {
        fill.push_back(mem);
    }
    EXPECT_GT(fill.size(), 300u);
    expectConsistent(h);
    for (HGLOBAL mem : fill) {
        tables::freeBlock(h, mem);
    }
    // Merged again: the heap holds three of the largest blocks (owner 40 is no program: no share).
    EXPECT_NE(tables::allocBlock(h, tables::largestBlock(h), GMEM_MOVEABLE, 40), 0);
    EXPECT_NE(tables::allocBlock(h, tables::largestBlock(h), GMEM_MOVEABLE, 40), 0);
    EXPECT_NE(tables::allocBlock(h, tables::largestBlock(h), GMEM_MOVEABLE, 40), 0);
}

INSTANTIATE_TEST_SUITE_P(HalfMadeChanges, Repair,
                         ::testing::Values(Damage{"nothing", [](Header&, std::vector<HGLOBAL>&) {}, 0},
                                           Damage{"freed block, live handle",
                                                  [](Header& h, std::vector<HGLOBAL>& b) {
                                                      headerOf(h, b[1]).used = 0;
                                                  },
                                                  1},
                                           Damage{"freed handle, used block",
                                                  [](Header& h, std::vector<HGLOBAL>& b) {
                                                      tables::freeHandle(h, b[2]);
                                                      b[2] = 0;
                                                  },
                                                  1},
                                           Damage{"handle outside the heap",
                                                  [](Header& h, std::vector<HGLOBAL>& b) {
                                                      h.handles[b[3]].ref = h.heapEnd + 64;
                                                  },
                                                  1},
                                           Damage{"two handles, one block",
                                                  [](Header& h, std::vector<HGLOBAL>& b) {
                                                      h.handles[b[5]].ref = h.handles[b[6]].ref;
                                                  },
                                                  2},
                                           Damage{"free list into used block",
                                                  [](Header& h, std::vector<HGLOBAL>& b) {
                                                      h.freeHead[3] =
                                                          h.handles[b[7]].ref -
                                                          static_cast<std::uint32_t>(sizeof(BlockHeader));
                                                  },
                                                  0},
                                           Damage{"heap end beyond the arena",
                                                  [](Header& h, std::vector<HGLOBAL>&) {
                                                      h.heapBump = h.heapEnd + 4096;
                                                  },
                                                  0},
                                           Damage{"heap fields overwritten",
                                                  [](Header& h, std::vector<HGLOBAL>&) {
                                                      h.heapBegin = 0x10;
                                                      h.heapEnd = 0x7FFFFFF0;
                                                      h.heapBump = 0xFFFFFFF0u;
                                                      for (auto& head : h.freeHead) {
                                                          head = 0x00FFFFF0u;
                                                      }
                                                  },
                                                  0},
                                           Damage{"block header overwritten",
                                                  [](Header& h, std::vector<HGLOBAL>& b) {
                                                      headerOf(h, b[9]).payload = 12345;
                                                  },
                                                  1},
                                           Damage{"window without its handle",
                                                  [](Header& h, std::vector<HGLOBAL>&) {
                                                      auto* w = tables::newWindow(h, 40);
                                                      tables::freeHandle(h, w->hwnd);
                                                  },
                                                  0}),
                         [](const auto& row) {
                             std::string name = row.param.what;
                             for (char& ch : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) {
                                     ch = '_';
                                 }
                             }
                             return name;
                         });

} // namespace
