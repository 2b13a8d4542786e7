// SPDX-License-Identifier: GPL-3.0-or-later
// Bitmaps, cursors and icons loaded by name from the resources the program was built with.
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Resources.h"
#include "platform/gdi/Surface.h"

#include <gtest/gtest.h>

namespace {

TEST(LoadBitmap, FindsBitmapsWithLetterCaseIgnored) {
    for (const char* name : {"shapes", "SHAPES", "Shapes", "pattern8", "PATTERN8"}) {
        SCOPED_TRACE(name);
        const HBITMAP bitmap = LoadBitmap(0, name);
        ASSERT_NE(bitmap, 0);
        EXPECT_TRUE(DeleteObject(bitmap));
    }
    for (const char* name : {"missing", "shapes.bmp", "", "../shapes", "cross"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(LoadBitmap(0, name), 0);
    }
    EXPECT_EQ(LoadBitmap(0, nullptr), 0);
}

// The 16-colour pictures keep their palette colours exactly, drawn the way the map is drawn: into a
// memory DC, sized with GetObject and DPtoLP, copied to the window surface.
TEST(LoadBitmap, PaletteColoursArriveExactlyOnTheSurface) {
    const HBITMAP bitmap = LoadBitmap(0, "shapes");
    QImage surface(20, 14, QImage::Format_RGB32);
    surface.fill(Qt::white);
    const HDC dc = platform::gdi::createSurfaceDC(surface);
    const HDC memory = CreateCompatibleDC(dc);
    SelectObject(memory, bitmap);
    SetMapMode(memory, GetMapMode(dc));
    BITMAP info{};
    GetObject(bitmap, sizeof info, &info);
    POINT size{info.bmWidth, info.bmHeight};
    DPtoLP(dc, &size, 1);
    POINT origin{0, 0};
    DPtoLP(memory, &origin, 1);
    ASSERT_TRUE(BitBlt(dc, 2, 1, size.x, size.y, memory, origin.x, origin.y, SRCCOPY));
    EXPECT_TRUE(DeleteDC(memory));
    EXPECT_EQ(platform::gdi::releaseSurfaceDC(dc), QRegion(2, 1, 16, 12));
    EXPECT_TRUE(DeleteObject(bitmap));

    const struct {
        QPoint at; // in the picture
        QRgb colour;
    } pixels[] = {{{0, 0}, qRgb(255, 255, 0)}, {{1, 1}, qRgb(0, 0, 0)}, {{2, 2}, qRgb(0, 255, 0)},
                  {{4, 4}, qRgb(0, 128, 0)},   {{5, 6}, qRgb(255, 255, 255)}, {{9, 2}, qRgb(0, 255, 255)}};
    for (const auto& p : pixels) {
        SCOPED_TRACE(testing::Message() << p.at.x() << "," << p.at.y());
        EXPECT_EQ(surface.pixel(p.at + QPoint(2, 1)), p.colour);
    }
    EXPECT_EQ(surface.pixel(0, 0), qRgb(255, 255, 255));
}

// A palette picture drawn on (kept at one byte a pixel until then) takes 32-bit colours and keeps its
// own: a red square painted into it and the palette pixels beside it arrive on the surface exactly.
TEST(LoadBitmap, APalettePictureDrawnOnKeepsItsColoursAndTakesNewOnes) {
    const HBITMAP bitmap = LoadBitmap(0, "shapes");
    const HDC memory = CreateCompatibleDC(0);
    SelectObject(memory, bitmap);
    const HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    const RECT square{1, 1, 3, 3};
    FillRect(memory, &square, red);
    QImage surface(20, 14, QImage::Format_RGB32);
    surface.fill(Qt::white);
    const HDC dc = platform::gdi::createSurfaceDC(surface);
    ASSERT_TRUE(BitBlt(dc, 0, 0, 16, 12, memory, 0, 0, SRCCOPY));
    platform::gdi::releaseSurfaceDC(dc);
    EXPECT_TRUE(DeleteDC(memory));
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_TRUE(DeleteObject(red));
    EXPECT_EQ(surface.pixel(1, 1), qRgb(255, 0, 0));
    EXPECT_EQ(surface.pixel(2, 2), qRgb(255, 0, 0));
    EXPECT_EQ(surface.pixel(0, 0), qRgb(255, 255, 0));
    EXPECT_EQ(surface.pixel(4, 4), qRgb(0, 128, 0));
    EXPECT_EQ(surface.pixel(9, 2), qRgb(0, 255, 255));
}

// A pattern brush repeats from the window origin, not from the surface corner or the seed.
TEST(PatternBrush, TheLoadedPatternIsAlignedToTheWindowOrigin) {
    const HBITMAP patternBitmap = LoadBitmap(0, "pattern8");
    const QImage pattern = *platform::gdi::bitmapImage(patternBitmap);
    const HBRUSH brush = CreatePatternBrush(patternBitmap);
    EXPECT_TRUE(DeleteObject(patternBitmap));
    QImage surface(30, 20, QImage::Format_RGB32);
    surface.fill(Qt::white);
    const QPoint windowOrigin(3, 5);
    const HDC dc = platform::gdi::createSurfaceDC(surface, QRegion(0, 0, 27, 15), windowOrigin);
    SelectObject(dc, brush);
    ASSERT_TRUE(FloodFill(dc, 11, 7, RGB(0, 0, 0)));
    platform::gdi::releaseSurfaceDC(dc);
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 27; ++x)
            ASSERT_EQ(surface.pixel(windowOrigin + QPoint(x, y)), pattern.pixel(x % 8, y % 8)) << x << "," << y;
    EXPECT_EQ(surface.pixel(0, 0), qRgb(255, 255, 255)); // left of and above the window
    EXPECT_TRUE(DeleteObject(brush));
}

TEST(CursorResource, GivesThePictureAndItsHotSpot) {
    const auto cursor = platform::gdi::loadCursorResource("CROSS");
    ASSERT_TRUE(cursor);
    EXPECT_EQ(cursor->image.size(), QSize(32, 32));
    EXPECT_EQ(cursor->hotSpot, QPoint(14, 14));
    EXPECT_EQ(cursor->image.pixel(14, 14), qRgba(255, 255, 255, 255)); // the white cross
    EXPECT_EQ(cursor->image.pixel(13, 10), qRgba(0, 0, 0, 255));      // its black outline
    EXPECT_EQ(qAlpha(cursor->image.pixel(0, 0)), 0);                   // transparent elsewhere
    EXPECT_FALSE(platform::gdi::loadCursorResource("app"));
}

TEST(IconResource, GivesEveryPictureLargestFirst) {
    const auto icon = platform::gdi::loadIconResource("App");
    ASSERT_EQ(icon.size(), 2u);
    EXPECT_EQ(icon[0].size(), QSize(32, 32));
    EXPECT_EQ(icon[0].pixel(5, 5), qRgba(200, 0, 0, 255));
    EXPECT_EQ(qAlpha(icon[0].pixel(0, 0)), 0);
    EXPECT_EQ(icon[1].size(), QSize(16, 16));
    EXPECT_EQ(icon[1].pixel(1, 0), qRgba(255, 255, 255, 255));
    EXPECT_TRUE(platform::gdi::loadIconResource("cross").empty());
}

TEST(IconResource, DamagedFilesGiveNoPictureAndNoCrash) {
    const QByteArray good = *platform::gdi::readResource("app", ".ico");
    for (qsizetype cut : {qsizetype(0), qsizetype(3), qsizetype(6), qsizetype(21), qsizetype(60), good.size() - 200}) {
        SCOPED_TRACE(cut);
        const auto pictures = platform::gdi::decodeIconFile(good.left(cut));
        for (const auto& p : pictures)
            EXPECT_FALSE(p.image.isNull());
        EXPECT_LT(pictures.size(), 2u);
    }
    QByteArray wrongType = good;
    wrongType[2] = 7;
    EXPECT_TRUE(platform::gdi::decodeIconFile(wrongType).empty());
    QByteArray hugeOffset = good;
    hugeOffset[6 + 12 + 3] = char(0x7F); // the first entry's offset points far beyond the data
    EXPECT_EQ(platform::gdi::decodeIconFile(hugeOffset).size(), 1u);
}

} // namespace
