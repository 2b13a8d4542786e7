// SPDX-License-Identifier: GPL-3.0-or-later
// BitBlt held against the naive per-pixel copy: random blocks between memory DCs and window
// surfaces with clips and origins, blocks reaching past the source, and copies within one surface.
#include "Reference.h"

#include "platform/gdi/Gdi.h"
#include "platform/gdi/Surface.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Checks BitBlt and FillRect pixel by pixel on small images. randomCase fills a BlitCase with
// noise images made here, realBlit carries it out through the GDI calls, referenceBlit works out
// the same copy the plain way, and the two pictures must be equal. Each works on its own copy of
// the destination, so the case stays unchanged between them. A further test puts a Fault into the
// reference to prove that the comparison can fail, and the last two check fixed drawings by
// hand-picked pixels.
QImage noise(std::mt19937& rng, int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    std::uniform_int_distribution<unsigned> colour(0, 0xFFFFFF);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, 0xFF000000u | colour(rng));
    return image;
}

// clip and block are counted from destOrigin, not from the surface's corner: with an origin of (2,
// 3) a block at (0, 0) starts at pixel (2, 3). With sameSurface set, source is unused and
// sourcePos is counted from destOrigin too.
struct BlitCase {
    QImage dest, source;
    QPoint destOrigin;
    QRegion clip;
    QRect block;
    QPoint sourcePos;
    bool sameSurface = false;
};

BlitCase randomCase(std::mt19937& rng) {
    // Positions from -4 to 20 against sizes from 1 to 20 let blocks start before an edge, run past
    // it or miss the surface altogether. coin gives 0 to 3, so about one case in four copies
    // within one surface.
    std::uniform_int_distribution<int> size(1, 20), pos(-4, 20), small(0, 4), coin(0, 3);
    BlitCase c;
    c.dest = noise(rng, size(rng), size(rng));
    c.source = noise(rng, size(rng), size(rng));
    c.destOrigin = QPoint(small(rng), small(rng));
    // The union of two rectangles, which may overlap or lie apart, so the clip is often not a
    // plain rectangle.
    c.clip = QRegion(QRect(pos(rng), pos(rng), size(rng), size(rng))) + QRect(pos(rng), pos(rng), size(rng), size(rng));
    c.block = QRect(pos(rng), pos(rng), size(rng), size(rng));
    c.sourcePos = QPoint(pos(rng), pos(rng));
    c.sameSurface = coin(rng) == 0;
    return c;
}

QImage realBlit(const BlitCase& c, QRegion* drawn = nullptr) {
    QImage dest = c.dest;
    const HDC destDc = platform::gdi::createSurfaceDC(dest, c.clip, c.destOrigin);
    if (c.sameSurface) {
        EXPECT_TRUE(BitBlt(destDc, c.block.x(), c.block.y(), c.block.width(), c.block.height(), destDc, c.sourcePos.x(),
                           c.sourcePos.y(), SRCCOPY));
    } else {
        const HBITMAP bitmap = platform::gdi::createBitmap(c.source);
        const HDC memory = CreateCompatibleDC(destDc);
        const HGDIOBJ old = SelectObject(memory, bitmap);
        EXPECT_TRUE(BitBlt(destDc, c.block.x(), c.block.y(), c.block.width(), c.block.height(), memory,
                           c.sourcePos.x(), c.sourcePos.y(), SRCCOPY));
        // The bitmap has to leave the memory DC before it is deleted, since GDI does not delete a
        // bitmap that is still selected.
        SelectObject(memory, old);
        EXPECT_TRUE(DeleteDC(memory));
        EXPECT_TRUE(DeleteObject(bitmap));
    }
    const QRegion area = platform::gdi::releaseSurfaceDC(destDc);
    if (drawn)
        *drawn = area;
    return dest;
}

enum class Fault { None, ClipIgnored, SourceOffByOne };

QImage referenceBlit(const BlitCase& c, Fault fault = Fault::None) {
    QImage dest = c.dest;
    // Wide enough to cut nothing: it spans -100 to 199, while blocks lie between -4 and 39.
    const QRegion clip = fault == Fault::ClipIgnored ? QRegion(-100, -100, 300, 300) : c.clip;
    const QPoint sourcePos = c.sourcePos + (fault == Fault::SourceOffByOne ? QPoint(0, 1) : QPoint());
    // The source is the untouched c.dest and not the copy being written, so where the blocks
    // overlap the reference reads the pixels as they were before the copy.
    if (c.sameSurface)
        reference::bitBlt(dest, c.destOrigin, clip, c.block, c.dest, c.destOrigin, sourcePos);
    else
        reference::bitBlt(dest, c.destOrigin, clip, c.block, c.source, QPoint(), sourcePos);
    return dest;
}

TEST(BitBlt, MatchesTheReferenceOnRandomBlocks) {
    std::mt19937 rng(640400);
    for (int i = 0; i < 500; ++i) {
        const BlitCase c = randomCase(rng);
        SCOPED_TRACE(testing::Message() << "case " << i << (c.sameSurface ? " same surface" : ""));
        QRegion drawn;
        ASSERT_EQ(realBlit(c, &drawn), referenceBlit(c));
        // What the DC reports as drawn lies on the surface, inside the clip and the block.
        const QRegion allowed = c.clip.intersected(c.block).translated(c.destOrigin).intersected(c.dest.rect());
        // One-sided on purpose: a block reaching past its source may draw less than the allowed
        // area, but not outside it.
        EXPECT_TRUE(drawn.subtracted(allowed).isEmpty());
    }
}

TEST(BitBlt, TheReferenceComparisonCatchesTypicalFaults) {
    for (Fault fault : {Fault::ClipIgnored, Fault::SourceOffByOne}) {
        SCOPED_TRACE(static_cast<int>(fault));
        // Seeded anew for each fault, so both are tried on the same 200 cases.
        std::mt19937 rng(11);
        int caught = 0;
        for (int i = 0; i < 200; ++i) {
            const BlitCase c = randomCase(rng);
            caught += realBlit(c) != referenceBlit(c, fault);
        }
        // A fault need not show in each case, for example when the clip already covers the whole
        // block, so one difference is enough.
        EXPECT_GT(caught, 0);
    }
}

TEST(BitBlt, PaintingOperationsAndRefusals) {
    QImage surface(8, 8, QImage::Format_RGB32);
    surface.fill(0xFF123456);
    const HDC dc = platform::gdi::createSurfaceDC(surface, QRegion(0, 0, 4, 8));
    const HBRUSH brush = CreateSolidBrush(RGB(255, 0, 255));
    SelectObject(dc, brush);
    const struct {
        DWORD rop;
        QRgb left;
    } cases[] = {{BLACKNESS, 0xFF000000}, {WHITENESS, 0xFFFFFFFF}, {PATCOPY, 0xFFFF00FF}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rop);
        // These three operations use no source, so a source DC of 0 is accepted here, while
        // SRCCOPY with 0 is refused below.
        ASSERT_TRUE(BitBlt(dc, 0, 0, 8, 8, 0, 0, 0, c.rop));
        // Column 3 is the last inside the clip and column 4 the first outside, so the two pixels
        // pin its edge.
        EXPECT_EQ(surface.pixel(3, 7), c.left);
        EXPECT_EQ(surface.pixel(4, 0), 0xFF123456u); // outside the clip
    }
    EXPECT_FALSE(BitBlt(dc, 0, 0, 8, 8, dc, 0, 0, 0x00660046)); // SRCINVERT is not served
    EXPECT_FALSE(BitBlt(dc, 0, 0, 8, 8, 0, 0, 0, SRCCOPY));     // no source DC
    EXPECT_FALSE(BitBlt(0, 0, 0, 8, 8, dc, 0, 0, SRCCOPY));     // no destination DC
    // The 8 by 8 blocks are reported cut to the clip, and the refused calls add nothing. The brush
    // is deleted only after this, when the DC that had it selected is gone.
    EXPECT_EQ(platform::gdi::releaseSurfaceDC(dc), QRegion(0, 0, 4, 8));
    EXPECT_TRUE(DeleteObject(brush));
}

TEST(FillRect, PaintsTheRectangleWithoutItsRightAndBottomEdges) {
    QImage surface(6, 6, QImage::Format_RGB32);
    surface.fill(Qt::white);
    const HDC dc = platform::gdi::createSurfaceDC(surface, QPoint(1, 1));
    // With the origin at (1, 1) this covers columns 1 to 2 and rows 1 to 3: pixel (2, 3) is the
    // last one painted, and (3, 3) and (2, 4) lie just past the edges.
    const RECT rect{0, 0, 2, 3};
    ASSERT_TRUE(FillRect(dc, &rect, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))));
    EXPECT_EQ(platform::gdi::releaseSurfaceDC(dc), QRegion(1, 1, 2, 3));
    EXPECT_EQ(surface.pixel(1, 1), 0xFF000000u);
    EXPECT_EQ(surface.pixel(2, 3), 0xFF000000u);
    EXPECT_EQ(surface.pixel(3, 3), 0xFFFFFFFFu);
    EXPECT_EQ(surface.pixel(2, 4), 0xFFFFFFFFu);
    EXPECT_EQ(surface.pixel(0, 0), 0xFFFFFFFFu);
}

} // namespace
