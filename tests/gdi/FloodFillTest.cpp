// SPDX-License-Identifier: GPL-3.0-or-later
// FloodFill on window surfaces held against the naive reference fill: random small surfaces, clips,
// window origins and patterned brushes; then the cases where nothing may be painted.
#include "Reference.h"

#include "platform/gdi/Gdi.h"
#include "platform/gdi/Painting.h"
#include "platform/gdi/Surface.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Opaque, as QImage::pixel() reports RGB32 pixels. The same colour is passed to FloodFill as
// RGB(0, 0, 0).
constexpr QRgb kBlack = 0xFF000000;
// Black must stay at index 0: randomImage picks from 1 to 4 for the other pixels, so blackPercent
// alone sets the share of black.
const QRgb kColours[] = {kBlack, 0xFF00FF00, 0xFF008000, 0xFFFFFFFF, 0xFF00FFFF};

// One fill to run both ways. A surface pixel is the device position plus the origin: with origin
// (3, 2), seed (4, 1) means surface pixel (7, 3).
struct FillCase {
    QImage surface;
    QImage pattern;
    QRegion clip; // device coordinates
    QPoint origin;
    QPoint seed; // device coordinates
};

QImage randomImage(std::mt19937& rng, int width, int height, int blackPercent) {
    QImage image(width, height, QImage::Format_RGB32);
    std::uniform_int_distribution<int> percent(0, 99), colour(1, 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, percent(rng) < blackPercent ? kBlack : kColours[colour(rng)]);
    return image;
}

// Draws a case from the generator alone, so a fixed generator seed repeats the whole series within
// one build. Refused fills are wanted too: seeds may land on black, outside the clip or off the
// surface.
FillCase randomCase(std::mt19937& rng) {
    std::uniform_int_distribution<int> size(4, 24), small(0, 5), count(0, 3);
    FillCase c;
    c.surface = randomImage(rng, size(rng), size(rng), 30);
    c.pattern = randomImage(rng, 8, 8, 10); // the pattern may hold the boundary colour itself
    c.origin = QPoint(small(rng), small(rng));
    const int rects = count(rng);
    // No rectangles means the whole surface is open, not an empty clip. Moving by minus the origin
    // gives device coordinates: a 10 x 8 surface with origin (3, 2) is clipped to (-3, -2, 10, 8).
    if (rects == 0)
        c.clip = QRegion(c.surface.rect().translated(-c.origin));
    for (int i = 0; i < rects; ++i) {
        // Corners from -2 up to the surface size let rectangles hang over the edges or miss the
        // surface, so the fill has to cut the clip to the surface itself.
        std::uniform_int_distribution<int> x(-2, c.surface.width()), y(-2, c.surface.height());
        c.clip += QRect(x(rng), y(rng), size(rng), size(rng));
    }
    std::uniform_int_distribution<int> sx(-2, c.surface.width()), sy(-2, c.surface.height());
    c.seed = QPoint(sx(rng), sy(rng));
    return c;
}

// The real fill, through the DC calls the paint code makes.
QImage realFill(const FillCase& c, bool* result = nullptr, QRegion* drawn = nullptr) {
    // The DC paints into this copy; the case stays as it was for the reference run.
    QImage surface = c.surface;
    const HBITMAP patternBitmap = platform::gdi::createBitmap(c.pattern);
    const HBRUSH brush = CreatePatternBrush(patternBitmap);
    DeleteObject(patternBitmap); // the brush keeps its own copy
    const HDC dc = platform::gdi::createSurfaceDC(surface, c.clip, c.origin);
    // The previous brush goes back before the release, because DeleteObject refuses a brush that a
    // DC still holds.
    const HGDIOBJ old = SelectObject(dc, brush);
    const BOOL filled = FloodFill(dc, c.seed.x(), c.seed.y(), RGB(0, 0, 0));
    SelectObject(dc, old);
    const QRegion area = platform::gdi::releaseSurfaceDC(dc);
    EXPECT_TRUE(DeleteObject(brush));
    if (result)
        *result = filled != FALSE;
    if (drawn)
        *drawn = area;
    return surface;
}

// Deliberate mistakes for referenceFill: a pattern shifted by one column, a fill that leaks
// through diagonal gaps, and a fill that covers the whole surface whatever the clip.
enum class Fault { None, PatternOffByOne, EightConnected, ClipIgnored };

// The reference works in surface pixels, so the seed and the clip are moved by the origin here,
// while realFill hands the DC device coordinates and the origin.
QImage referenceFill(const FillCase& c, Fault fault = Fault::None) {
    QImage surface = c.surface;
    const QPoint shift = fault == Fault::PatternOffByOne ? QPoint(1, 0) : QPoint();
    auto paint = [&](int x, int y) {
        // The pattern repeats every 8 pixels from the window origin. Left of it the remainder is
        // negative, so 8 is added: x = 1 with origin 4 gives -3, then 5.
        const int px = ((x - c.origin.x() + shift.x()) % 8 + 8) % 8;
        const int py = ((y - c.origin.y()) % 8 + 8) % 8;
        return c.pattern.pixel(px, py);
    };
    const QRegion clip = fault == Fault::ClipIgnored ? QRegion(surface.rect()) : c.clip.translated(c.origin);
    reference::floodFill(surface, c.seed + c.origin, kBlack, clip, paint, fault == Fault::EightConnected);
    return surface;
}

TEST(FloodFill, MatchesTheReferenceOnRandomSurfaces) {
    std::mt19937 rng(20261220);
    int filledCases = 0;
    for (int i = 0; i < 400; ++i) {
        const FillCase c = randomCase(rng);
        SCOPED_TRACE(testing::Message() << "case " << i << " seed " << c.seed.x() << "," << c.seed.y() << " origin "
                                        << c.origin.x() << "," << c.origin.y());
        bool filled = false;
        const QImage real = realFill(c, &filled);
        // Refused fills are compared as well: both surfaces must then be unchanged.
        ASSERT_EQ(real, referenceFill(c));
        filledCases += filled;
    }
    EXPECT_GT(filledCases, 50); // the random cases do reach the fill, not only its refusals
}

// The comparison above is only worth something if a fill with a typical fault would fail it.
TEST(FloodFill, TheReferenceComparisonCatchesTypicalFaults) {
    for (Fault fault : {Fault::PatternOffByOne, Fault::EightConnected, Fault::ClipIgnored}) {
        SCOPED_TRACE(static_cast<int>(fault));
        // Restarting with the same seed shows each fault the same 400 cases.
        std::mt19937 rng(7);
        int caught = 0;
        for (int i = 0; i < 400; ++i) {
            const FillCase c = randomCase(rng);
            caught += realFill(c) != referenceFill(c, fault);
        }
        // One difference is enough, since many cases cannot show a given fault: with the clip over
        // the whole surface, ignoring it changes nothing.
        EXPECT_GT(caught, 0);
    }
}

// A map-like surface: two rooms behind black walls, in a window whose DC origin is not the surface's.
class FillFixture : public testing::Test {
protected:
    // Walls at x = 0, 10 and 19 and at y = 0 and 9 leave a left room of x 1 to 9 and a right room
    // of x 11 to 18, both with y 1 to 8.
    void SetUp() override {
        surface = QImage(20, 10, QImage::Format_RGB32);
        surface.fill(0xFF00FF00);
        for (int x = 0; x < 20; ++x) {
            surface.setPixel(x, 0, kBlack);
            surface.setPixel(x, 9, kBlack);
        }
        for (int y = 0; y < 10; ++y)
            for (int x : {0, 10, 19})
                surface.setPixel(x, y, kBlack);
        original = surface;
        brush = CreateSolidBrush(RGB(0, 128, 0));
    }
    // Deletion succeeds only when no DC holds the brush, so each test must release or delete its
    // DCs before it ends.
    void TearDown() override { EXPECT_TRUE(DeleteObject(brush)); }

    // No origin is passed, so clips, seeds and surface pixels share one set of coordinates in
    // these tests. Releasing the DC also lets go of the brush and gives the painted region.
    BOOL fill(const QRegion& clip, QPoint seed, QRegion* drawn) {
        const HDC dc = platform::gdi::createSurfaceDC(surface, clip);
        SelectObject(dc, brush);
        const BOOL result = FloodFill(dc, seed.x(), seed.y(), RGB(0, 0, 0));
        *drawn = platform::gdi::releaseSurfaceDC(dc);
        return result;
    }

    QImage surface, original;
    HBRUSH brush = 0;
};

TEST_F(FillFixture, NothingIsPaintedFromASeedThatCannotStartAFill) {
    const QRegion whole(surface.rect());
    // The cases share one surface without a reset, which works because none of them may change it.
    // The clip in the fourth covers the right room while the seed lies in the left.
    const struct {
        const char* what;
        QRegion clip;
        QPoint seed;
    } cases[] = {
        {"seed on the boundary colour", whole, {10, 5}},
        {"seed left of the surface", whole, {-1, 5}},
        {"seed below the surface", whole, {5, 10}},
        {"seed outside the clip", QRegion(11, 1, 8, 8), {5, 5}},
        {"empty clip", QRegion(), {5, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QRegion drawn;
        EXPECT_FALSE(fill(c.clip, c.seed, &drawn));
        EXPECT_EQ(surface, original);
        EXPECT_TRUE(drawn.isEmpty());
    }
}

TEST_F(FillFixture, TheFillStaysInItsRoomAndInsideTheClip) {
    QRegion drawn;
    // The clip covers the left room's upper half only.
    ASSERT_TRUE(fill(QRegion(0, 0, 20, 5), {3, 3}, &drawn));
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 20; ++x) {
            const bool inside = x > 0 && x < 10 && y > 0 && y < 5;
            EXPECT_EQ(surface.pixel(x, y), inside ? 0xFF008000 : original.pixel(x, y)) << x << "," << y;
        }
    }
    // The reported region is what was painted, not the clip: columns 1 to 9 and rows 1 to 4,
    // without the walls.
    EXPECT_EQ(drawn.boundingRect(), QRect(1, 1, 9, 4));
}

TEST_F(FillFixture, AHollowBrushPaintsNothingAndAMemoryDcFillsItsBitmap) {
    const HDC surfaceDc = platform::gdi::createSurfaceDC(surface);
    SelectObject(surfaceDc, GetStockObject(NULL_BRUSH));
    // A hollow brush counts as success although no pixel changes and the painted region is empty.
    EXPECT_TRUE(FloodFill(surfaceDc, 3, 3, RGB(0, 0, 0)));
    EXPECT_EQ(surface, original);
    EXPECT_TRUE(platform::gdi::releaseSurfaceDC(surfaceDc).isEmpty());

    const HBITMAP bitmap = platform::gdi::createBitmap(original);
    const HDC memory = CreateCompatibleDC(0);
    SelectObject(memory, bitmap);
    SelectObject(memory, brush);
    // The seed is in the right room, so the left room must keep its green. Deleting the DC
    // afterwards frees both the bitmap and the fixture's brush.
    EXPECT_TRUE(FloodFill(memory, 15, 5, RGB(0, 0, 0)));
    EXPECT_EQ(platform::gdi::bitmapImage(bitmap)->pixel(15, 5), 0xFF008000);
    EXPECT_EQ(platform::gdi::bitmapImage(bitmap)->pixel(5, 5), 0xFF00FF00);
    EXPECT_TRUE(DeleteDC(memory));
    EXPECT_TRUE(DeleteObject(bitmap));
}

// The fill writes 32-bit pixels: a picture at one byte a pixel is refused, not overrun.
TEST(FloodFill, AnImageAtOneByteAPixelIsLeftAlone) {
    QImage image(4, 4, QImage::Format_Indexed8);
    // The seed's colour is green and the boundary black, so the fill could start if the format
    // allowed it; the refusal comes from the pixel format.
    image.setColorTable({qRgb(0, 255, 0), qRgb(0, 0, 0)});
    image.fill(0);
    const QImage before = image.copy();
    const auto paint = platform::gdi::BrushPaint::solid(qRgb(255, 0, 0));
    EXPECT_FALSE(platform::gdi::floodFill(image, QPoint(1, 1), qRgb(0, 0, 0), QRegion(image.rect()), paint));
    EXPECT_TRUE(platform::gdi::paintRect(image, image.rect(), QRegion(image.rect()), paint).isEmpty());
    EXPECT_EQ(image, before);
}

} // namespace
