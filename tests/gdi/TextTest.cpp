// Text drawn on a surface in the selected font and colours, kept inside the clip.
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Surface.h"

#include <gtest/gtest.h>

namespace {

// Counts the pixels of one colour in a rectangle, and the tests use it to judge what TextOut
// leaves on an image. Both tests fill a QImage with white, open a device context on it with
// createSurfaceDC, set colours and modes, draw, and release the context before they count. Counts
// of letter pixels are lower bounds, because the exact number depends on the font.
int countPixels(const QImage& image, const QRect& area, QRgb colour) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
    return count;
}

TEST(TextOut, DrawsInTheTextColourOnTheBackgroundInsideTheClip) {
    QImage surface(120, 30, QImage::Format_RGB32);
    surface.fill(Qt::white);
    // The region covers the left 60 of the 120 columns, so the right half shows whether anything
    // got past the clip.
    const HDC dc = platform::gdi::createSurfaceDC(surface, QRegion(0, 0, 60, 30));
    SetTextColor(dc, RGB(0, 64, 128));
    SetBkColor(dc, RGB(255, 255, 0));
    const char text[] = "Caf\xE9 Caf\xE9 Caf\xE9 Caf\xE9"; // Windows-1252 e acute
    ASSERT_TRUE(TextOut(dc, 2, 2, text, static_cast<int>(sizeof text - 1)));
    const QRegion drawn = platform::gdi::releaseSurfaceDC(dc);
    EXPECT_GT(countPixels(surface, QRect(0, 0, 60, 30), qRgb(0, 64, 128)), 10);
    EXPECT_GT(countPixels(surface, QRect(0, 0, 60, 30), qRgb(255, 255, 0)), 10);
    EXPECT_EQ(countPixels(surface, QRect(60, 0, 60, 30), qRgb(255, 255, 255)), 60 * 30); // clipped away
    EXPECT_TRUE(drawn.subtracted(QRegion(0, 0, 60, 30)).isEmpty());
    EXPECT_FALSE(drawn.isEmpty());
}

TEST(TextOut, ATransparentBackgroundLeavesThePixelsAroundTheLetters) {
    QImage surface(60, 20, QImage::Format_RGB32);
    surface.fill(Qt::white);
    const HDC dc = platform::gdi::createSurfaceDC(surface);
    SetBkMode(dc, TRANSPARENT);
    SetBkColor(dc, RGB(255, 0, 0));
    // No text colour is set here, so the black pixels counted below rely on the context's default.
    ASSERT_TRUE(TextOut(dc, 0, 0, "Orbis", 5));
    platform::gdi::releaseSurfaceDC(dc);
    EXPECT_EQ(countPixels(surface, surface.rect(), qRgb(255, 0, 0)), 0);
    EXPECT_GT(countPixels(surface, surface.rect(), qRgb(0, 0, 0)), 5);
}

} // namespace
