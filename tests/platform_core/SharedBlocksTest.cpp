// SPDX-License-Identifier: GPL-3.0-or-later
// Checked copies in and out of shared blocks: a stamp holds for the allocation it was taken of, and
// for no later one, even when the handle or the bytes are given again.
#include "platform/core/SharedBlocks.h"
#include "platform/core/Api.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace {

HGLOBAL filled(DWORD size, std::uint8_t fill) {
    const HGLOBAL h = GlobalAlloc(GMEM_DDESHARE | GMEM_MOVEABLE, size);
    std::memset(GlobalLock(h), fill, size);
    GlobalUnlock(h);
    return h;
}

TEST(SharedBlocks, AStampNamesItsAllocationOnly) {
    const HGLOBAL a = filled(64, 'a');
    const auto stamp = platform::blockStamp(a);
    ASSERT_TRUE(stamp);
    EXPECT_EQ(stamp->owner, platform::currentInstance());
    EXPECT_EQ(stamp->size, 64u);

    std::array<std::uint8_t, 64> out{};
    ASSERT_TRUE(platform::readBlock(*stamp, out));
    EXPECT_EQ(out[63], 'a');
    const std::array<std::uint8_t, 4> in{'w', 'x', 'y', 'z'};
    ASSERT_TRUE(platform::writeBlock(*stamp, in));
    EXPECT_EQ(std::memcmp(GlobalLock(a), "wxyz", 4), 0);
    GlobalUnlock(a);
    void* place = GlobalLock(a);
    GlobalUnlock(a);

    // Freed, and its bytes given to the next block of that size: the stamp no longer holds.
    GlobalFree(a);
    const HGLOBAL b = filled(64, 'b');
    void* again = GlobalLock(b);
    GlobalUnlock(b);
    EXPECT_EQ(again, place) << "the heap gives the freed bytes again at once";
    out.fill(0);
    EXPECT_FALSE(platform::readBlock(*stamp, out));
    EXPECT_EQ(out[0], 0) << "nothing copied";
    EXPECT_FALSE(platform::writeBlock(*stamp, in));
    EXPECT_EQ(static_cast<const std::uint8_t*>(GlobalLock(b))[0], 'b');
    GlobalUnlock(b);
    EXPECT_FALSE(platform::blockStamp(a));
    // A copy never goes past the block, whatever the span.
    const auto bs = platform::blockStamp(b);
    ASSERT_TRUE(bs);
    std::array<std::uint8_t, 100> big{};
    big.fill('B');
    ASSERT_TRUE(platform::writeBlock(*bs, big));
    EXPECT_EQ(GlobalSize(b), 64u);
    GlobalFree(b);
}

// A request block is taken whole: copied and freed at once, and only when it is the named owner's and
// large enough; otherwise neither its bytes nor the output change.
TEST(SharedBlocks, ATakenBlockIsTheOwnersLargeEnoughAndFreedOnce) {
    const HGLOBAL a = filled(16, 'r'); // joins the session first
    const HINSTANCE self = platform::currentInstance();
    ASSERT_NE(self, 0);
    std::array<std::uint8_t, 17> tooMuch{};
    EXPECT_FALSE(platform::takeBlock(a, self, tooMuch)) << "smaller than asked";
    std::array<std::uint8_t, 16> out{};
    EXPECT_FALSE(platform::takeBlock(a, static_cast<HINSTANCE>(self + 1), out)) << "another owner";
    EXPECT_FALSE(platform::takeBlock(a, 0, out)) << "no sender";
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(GlobalSize(a), 16u) << "a refused block is left alone";

    ASSERT_TRUE(platform::takeBlock(a, self, out));
    EXPECT_EQ(out[0], 'r');
    EXPECT_EQ(out[15], 'r');
    EXPECT_EQ(GlobalSize(a), 0u) << "taken means freed";
    out.fill(0);
    EXPECT_FALSE(platform::takeBlock(a, self, out));
    EXPECT_EQ(out[0], 0);
}

// Allocated and filled, or copied out and freed, under one hold: the bytes are the caller's, cut to the
// block's size either way, and the block is gone afterwards.
TEST(SharedBlocks, AFilledBlockHoldsItsBytesAndIsCopiedOutOnce) {
    const std::array<std::uint8_t, 6> bytes{'o', 'r', 'b', 'i', 's', '!'};
    const HGLOBAL h = platform::allocFilled(GMEM_MOVEABLE | GMEM_ZEROINIT, 4, bytes);
    ASSERT_NE(h, 0);
    EXPECT_EQ(GlobalSize(h), 4u);
    EXPECT_EQ(std::memcmp(GlobalLock(h), "orbi", 4), 0) << "no more than the block's size";
    GlobalUnlock(h);
    const HGLOBAL z = platform::allocFilled(GMEM_MOVEABLE | GMEM_ZEROINIT, 8, std::span(bytes).first(2));
    ASSERT_NE(z, 0);
    const auto* p = static_cast<const std::uint8_t*>(GlobalLock(z));
    EXPECT_EQ(p[1], 'r');
    EXPECT_EQ(p[2], 0) << "the rest is zeroed as asked";
    GlobalUnlock(z);

    std::array<std::uint8_t, 8> out{};
    out.fill('-');
    ASSERT_TRUE(platform::copyOutAndFree(h, out));
    EXPECT_EQ(std::memcmp(out.data(), "orbi----", 8), 0) << "no more than the block's size";
    EXPECT_EQ(GlobalSize(h), 0u);
    out.fill('-');
    EXPECT_FALSE(platform::copyOutAndFree(h, out));
    EXPECT_EQ(out[0], '-');
    ASSERT_TRUE(platform::copyOutAndFree(z, out));
    EXPECT_EQ(GlobalSize(z), 0u);
}

} // namespace
