// SPDX-License-Identifier: GPL-3.0-or-later
// The pictures as the program uses them: loaded by name from the compiled-in resources, the map
// drawn on a window surface and filled from every city's seed with the dark-green pattern brush by
// the platform's FloodFill, as the map window's paint does. The painted area must be exactly the
// area the plain reference fill finds, and inside the city's state.
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Resources.h"
#include "platform/gdi/Surface.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "MapFiles.h"

using namespace mapdata;

namespace {

// Loads the map and the brush pattern from the resources, fills the map from one seed at a time
// through the platform's drawing calls, and compares the painted pixels with a plain fill of the
// bitmap file. The fixture holds the handles, the reference picture and the region numbers.
// platformFill draws and fills a new surface on each call, so no fill sees the paint of another,
// and expectFill judges the result. The remaining tests load the cursor, icon and bitmaps by name
// without the fixture.
constexpr int W = 640;
constexpr int H = 400;

class PlatformFill : public ::testing::Test {
  protected:
    void SetUp() override {
        map = LoadBitmap(0, "usa");
        pattern = LoadBitmap(0, "dgrnbsh");
        ASSERT_NE(map, 0);
        ASSERT_NE(pattern, 0);
        brush = CreatePatternBrush(pattern);
        ASSERT_NE(brush, 0);
        reference = readBitmap(sourceDir() / "resources/usa.bmp");
        regions = readRegions(sourceDir() / "tests/data/usa-regions.pgm");
    }
    void TearDown() override {
        DeleteObject(brush);
        DeleteObject(pattern);
        DeleteObject(map);
    }

    // The map drawn on a fresh window surface and filled from (x, y): true where the fill painted.
    std::vector<bool> platformFill(int x, int y) {
        QImage surface(W, H, QImage::Format_RGB32);
        const HDC dc = platform::gdi::createSurfaceDC(surface);
        const HDC memory = CreateCompatibleDC(dc);
        SelectObject(memory, map);
        BitBlt(dc, 0, 0, W, H, memory, 0, 0, SRCCOPY);
        DeleteDC(memory);
        SelectObject(dc, brush);
        // Black is the border colour here: the fill spreads from the seed over every other colour
        // and stops at the black outlines.
        FloodFill(dc, x, y, RGB(0, 0, 0));
        platform::gdi::releaseSurfaceDC(dc);
        std::vector<bool> painted(static_cast<size_t>(W * H));
        for (int py = 0; py < H; ++py)
            for (int px = 0; px < W; ++px)
                painted[static_cast<size_t>(py * W + px)] = (surface.pixel(px, py) & 0xFFFFFF) == 0x008000;
        return painted;
    }

    // A failed ASSERT leaves only this helper, so the loop over the cities goes on to the next
    // one.
    void expectFill(int x, int y, int stateno) {
        const auto painted = platformFill(x, y);
        EXPECT_EQ(painted, floodFill(reference, x, y)) << "the platform's fill differs from the reference";
        size_t count = 0;
        for (size_t i = 0; i < painted.size(); ++i) {
            if (!painted[i])
                continue;
            ++count;
            // The index is y * W + x, so i = 1000 is reported as 360,1.
            ASSERT_EQ(regions.states[i], stateno) << "painted outside the state at " << i % W << "," << i / W;
        }
        // A seed on a border line could leave both fills empty and therefore equal; this makes
        // sure something was painted.
        EXPECT_GT(count, 0u);
    }

    // The handles start at 0 because TearDown runs even when an assertion stops SetUp early.
    HBITMAP map = 0;
    HBITMAP pattern = 0;
    HBRUSH brush = 0;
    Bitmap reference;
    Regions regions;
};

TEST_F(PlatformFill, EveryCitysSeedFillsWithinItsState) {
    std::map<std::string, int> numbers;
    for (const auto& s : readCsv(sourceDir() / "data/states.csv"))
        numbers[s.at("state")] = std::stoi(s.at("stateno"));
    for (const auto& c : readCsv(sourceDir() / "data/cities.csv")) {
        // at() throws when a city names a state that states.csv lacks, which fails the test
        // instead of skipping the city.
        const int stateno = numbers.at(c.at("state"));
        if (stateno == 19)
            continue; // the District is never filled
        SCOPED_TRACE(c.at("city") + ", " + c.at("state"));
        // The table counts pixels from 1 and the surface from 0: a row with 62 and 278 seeds pixel
        // 61,277.
        expectFill(std::stoi(c.at("x")) - 1, std::stoi(c.at("y")) - 1, stateno);
    }
}

TEST_F(PlatformFill, SecondSeedsFillTheBigIslandAndTheUpperPeninsula) {
    expectFill(61, 277, 13);
    expectFill(384, 87, 29);
}

TEST(PlatformResources, CursorAndIconLoadByName) {
    const auto cursor = platform::gdi::loadCursorResource("placecur");
    ASSERT_TRUE(cursor.has_value());
    EXPECT_EQ(cursor->image.size(), QSize(32, 32));
    EXPECT_EQ(cursor->hotSpot, QPoint(14, 14));
    EXPECT_EQ(qAlpha(cursor->image.pixel(14, 14)), 255);
    EXPECT_EQ(qAlpha(cursor->image.pixel(0, 0)), 0);
    const auto icons = platform::gdi::loadIconResource("Orbis");
    ASSERT_FALSE(icons.empty());
    EXPECT_EQ(icons.front().size(), QSize(32, 32));
}

TEST(PlatformResources, EveryBitmapLoadsByNameAtItsSize) {
    const std::pair<const char*, QSize> bitmaps[] = {
        {"usa", {640, 400}},  {"cityred", {6, 6}},   {"cityblue", {6, 6}}, {"citypurp", {6, 6}},
        {"citylblu", {6, 6}}, {"cityyell", {6, 6}},  {"citygray", {6, 6}}, {"cityhigh", {6, 6}},
        {"dgrnbsh", {8, 8}},  {"about", {234, 168}},
    };
    for (const auto& [name, size] : bitmaps) {
        SCOPED_TRACE(name);
        const HBITMAP b = LoadBitmap(0, name);
        ASSERT_NE(b, 0);
        BITMAP info{};
        ASSERT_GT(GetObject(b, sizeof info, &info), 0);
        EXPECT_EQ(QSize(info.bmWidth, info.bmHeight), size);
        DeleteObject(b);
    }
}

} // namespace

int main(int argc, char** argv) {
    // Must come before QGuiApplication, which picks its platform when constructed. The final 0
    // keeps a value already set in the environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
