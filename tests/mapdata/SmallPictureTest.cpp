// SPDX-License-Identifier: GPL-3.0-or-later
// The marker, highlight and brush bitmaps, the About logo, the placement cursor and the icon.
#include <QImage>
#include <QImageReader>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "MapFiles.h"

using namespace mapdata;

namespace {

// Reads the file through Qt, as a second opinion beside readBitmap. A file Qt can't read gives a
// null image of size 0 x 0, so the size checks of the callers fail on it.
QImage loadWithQt(const std::string& name) {
    return QImage(QString::fromStdString((sourceDir() / "resources" / name).string()));
}

// A 6 x 6 button: corners in land green, rims on the four sides, the 4 x 4 body inside.
void expectButton(const Bitmap& b, Rgb topLeftRim, Rgb bottomRightRim, Rgb body) {
    // A wrong size ends this helper before any pixel is read, but only the helper: the calling
    // test goes on with its next check.
    ASSERT_EQ(b.width, 6);
    ASSERT_EQ(b.height, 6);
    EXPECT_EQ(b.bitCount, 4);
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 6; ++x) {
            const bool edgeX = x == 0 || x == 5;
            const bool edgeY = y == 0 || y == 5;
            Rgb want = body;
            // Corners lie on two rims at once, so they are tested first. Pixel (0, 5) is GREEN,
            // (0, 3) takes the top-left rim, (5, 3) the bottom-right rim and (2, 2) the body.
            if (edgeX && edgeY)
                want = GREEN;
            else if (y == 0 || x == 0)
                want = topLeftRim;
            else if (y == 5 || x == 5)
                want = bottomRightRim;
            EXPECT_EQ(b.at(x, y), want) << "pixel " << x << "," << y << " is " << describe(b.at(x, y));
        }
    }
}

TEST(MarkerPictures, AreRaisedButtonsInTheirColours) {
    const std::pair<const char*, Rgb> markers[] = {
        {"cityred", DARK_RED}, {"cityblue", BLUE},   {"citypurp", PURPLE},
        {"citylblu", CYAN},    {"cityyell", YELLOW}, {"citygray", GRAY},
    };
    for (const auto& [name, body] : markers) {
        SCOPED_TRACE(name);
        // Light above and left with dark below and right is what makes the button look raised.
        expectButton(readBitmap(sourceDir() / "resources" / (std::string(name) + ".bmp")), WHITE, BLACK,
                     body);
        EXPECT_EQ(loadWithQt(std::string(name) + ".bmp").size(), QSize(6, 6));
    }
}

TEST(MarkerPictures, HighlightIsAWhiteSquareInABlackFrame) {
    // With both rims BLACK the same helper describes a plain frame; the corners must still be
    // GREEN.
    expectButton(readBitmap(sourceDir() / "resources/cityhigh.bmp"), BLACK, BLACK, WHITE);
}

TEST(MarkerPictures, BrushPatternIsAllDarkGreen) {
    const auto b = readBitmap(sourceDir() / "resources/dgrnbsh.bmp");
    ASSERT_EQ(b.width, 8);
    ASSERT_EQ(b.height, 8);
    // PlatformFill takes its brush from the picture of this name and counts only pixels of exactly
    // 0x008000 as painted, so one odd pixel would show there as a hole in the fill.
    for (const auto& p : b.pixels)
        EXPECT_EQ(p, DARK_GREEN);
}

TEST(AboutLogo, IsA234By168SixteenColourPictureOfTheMap) {
    const auto b = readBitmap(sourceDir() / "resources/about.bmp");
    EXPECT_EQ(b.width, 234);
    EXPECT_EQ(b.height, 168);
    EXPECT_EQ(b.bitCount, 4);
    // Counts pixels of one exact colour among the 234 * 168 = 39312; the limits below are only
    // lower bounds.
    const auto count = [&](Rgb c) { return std::count(b.pixels.begin(), b.pixels.end(), c); };
    EXPECT_GT(count(GREEN), 5000); // the states of the miniature map
    EXPECT_GT(count(BLUE), 50);    // its lakes
    EXPECT_EQ(loadWithQt("about.bmp").size(), QSize(234, 168));
}

// A file that can't be opened gives an empty vector, so callers check the size before they index
// into it.
std::vector<uint8_t> readBytes(const std::string& name) {
    std::ifstream in(sourceDir() / "resources" / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Two bytes, low one first: 0x20 then 0x01 is 0x0120. Reading past the end throws through at().
unsigned word(const std::vector<uint8_t>& b, size_t at) {
    return b.at(at) | (b.at(at + 1) << 8);
}

TEST(PlacementCursor, IsA32By32CrosshairWithItsHotSpotAt14And14) {
    const auto b = readBytes("placecur.cur");
    // 22 bytes of file header and one directory entry, 40 of bitmap header, 8 for a two-colour
    // table, and two planes of 32 rows by 4 bytes. The unchecked b[6] and b[7] below rely on this.
    ASSERT_GE(b.size(), 22u + 40u + 8u + 256u);
    EXPECT_EQ(word(b, 0), 0u);
    EXPECT_EQ(word(b, 2), 2u); // a cursor file
    EXPECT_EQ(word(b, 4), 1u); // one image
    EXPECT_EQ(b[6], 32);
    EXPECT_EQ(b[7], 32);
    EXPECT_EQ(word(b, 10), 14u); // hot spot x
    EXPECT_EQ(word(b, 12), 14u); // hot spot y
    // The image: a 1-bit bitmap of double height, colour bits then the transparency mask, rows
    // bottom-up, 4 bytes each.
    const size_t imageAt = word(b, 18) | (word(b, 20) << 16);
    // The bit count stands 14 bytes into the bitmap header. The offsets below hold only for 1 bit
    // per pixel, which means a colour table of two entries and rows of 4 bytes.
    ASSERT_EQ(word(b, imageAt + 14), 1u);
    const size_t xorAt = imageAt + 40 + 8;
    // The mask follows the colour plane of 32 rows * 4 bytes.
    const size_t andAt = xorAt + 128;
    // The leftmost pixel is the highest bit of its byte. For (14, 4) the stored row is 31 - 4 =
    // 27, so the byte is 27 * 4 + 1 = 109 and the shift is 7 - 6 = 1.
    const auto bit = [&](size_t at, int x, int y) {
        return (b.at(at + size_t(31 - y) * 4 + size_t(x / 8)) >> (7 - x % 8)) & 1;
    };
    // A mask bit of 0 hides the screen beneath and a colour bit of 0 then draws black; a mask bit
    // of 1 with colour 0 leaves the screen as it is.
    const auto opaqueBlack = [&](int x, int y) { return bit(andAt, x, y) == 0 && bit(xorAt, x, y) == 0; };
    EXPECT_TRUE(opaqueBlack(14, 14));
    EXPECT_TRUE(opaqueBlack(14, 4));
    EXPECT_TRUE(opaqueBlack(24, 14));
    EXPECT_EQ(bit(andAt, 0, 0), 1); // transparent corners
    EXPECT_EQ(bit(andAt, 31, 31), 1);
    EXPECT_EQ(bit(andAt, 20, 20), 1); // off the lines
    // Qt's decoded alpha must agree with the raw mask bits: opaque at the hot spot, transparent
    // off the lines.
    QImageReader reader(QString::fromStdString((sourceDir() / "resources/placecur.cur").string()));
    const QImage image = reader.read();
    ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
    EXPECT_EQ(image.size(), QSize(32, 32));
    EXPECT_EQ(qAlpha(image.pixel(14, 14)), 255);
    EXPECT_EQ(qAlpha(image.pixel(20, 20)), 0);
}

TEST(Icon, IsA32By32IconTheLoaderReads) {
    const auto b = readBytes("orbis.ico");
    ASSERT_GE(b.size(), 22u);
    // Type 1 marks an icon, where the cursor file above has 2.
    EXPECT_EQ(word(b, 2), 1u);
    EXPECT_EQ(b[6], 32);
    EXPECT_EQ(b[7], 32);
    QImageReader reader(QString::fromStdString((sourceDir() / "resources/orbis.ico").string()));
    const QImage image = reader.read();
    ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
    EXPECT_EQ(image.size(), QSize(32, 32));
}

} // namespace
