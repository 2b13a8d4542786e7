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

} // namespace
