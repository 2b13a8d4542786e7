// SPDX-License-Identifier: GPL-3.0-or-later
// The map picture "usa" and its region raster: the colours, the closed state outlines that bound
// every fill, the insets' extra fill seeds and the District of Columbia.
#include <QColor>
#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>

#include "MapFiles.h"

using namespace mapdata;

namespace {

constexpr int W = 640;
constexpr int H = 400;

class MapPicture : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        map = new Bitmap(readBitmap(sourceDir() / "resources/usa.bmp"));
        regions = new Regions(readRegions(sourceDir() / "tests/data/usa-regions.pgm"));
    }
    static void TearDownTestSuite() {
        delete map;
        delete regions;
    }
    static Bitmap* map;
    static Regions* regions;

    static std::vector<size_t> filledPixels(int x, int y) {
        const auto filled = floodFill(*map, x, y);
        std::vector<size_t> out;
        for (size_t i = 0; i < filled.size(); ++i)
            if (filled[i])
                out.push_back(i);
        return out;
    }
    static std::set<uint8_t> statesOf(const std::vector<size_t>& pixels) {
        std::set<uint8_t> s;
        for (auto i : pixels)
            s.insert(regions->states[i]);
        return s;
    }
};
Bitmap* MapPicture::map = nullptr;
Regions* MapPicture::regions = nullptr;

TEST_F(MapPicture, IsA640By400SixteenColourBitmapMatchingTheRegionRaster) {
    EXPECT_EQ(map->width, W);
    EXPECT_EQ(map->height, H);
    EXPECT_EQ(map->bitCount, 4);
    EXPECT_EQ(regions->width, W);
    EXPECT_EQ(regions->height, H);
}

TEST_F(MapPicture, UsesOnlyTheNamedColoursAndGreenOnlyOnStates) {
    const std::set<Rgb> named{BLACK, GREEN, CYAN, BLUE, YELLOW, WHITE, DARK_GREEN};
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const Rgb c = map->at(x, y);
            ASSERT_TRUE(named.contains(c)) << describe(c) << " at " << x << "," << y;
            const bool state = regions->at(x, y) != NO_STATE;
            if (c == GREEN) {
                ASSERT_TRUE(state) << "green off the states at " << x << "," << y;
            }
            if (state) {
                ASSERT_TRUE(c == GREEN || c == BLACK || c == WHITE || c == DARK_GREEN) << x << "," << y;
            }
        }
    }
}

// The picture as the platform's loader sees it agrees with our reader pixel for pixel.
TEST_F(MapPicture, LoadsThroughQtWithTheSamePixels) {
    const QImage image(QString::fromStdString((sourceDir() / "resources/usa.bmp").string()));
    ASSERT_FALSE(image.isNull());
    ASSERT_EQ(image.width(), W);
    ASSERT_EQ(image.height(), H);
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const QColor q = image.pixelColor(x, y);
            const Rgb c = map->at(x, y);
            ASSERT_EQ((std::array{q.red(), q.green(), q.blue()}), (std::array<int, 3>{c.r, c.g, c.b}))
                << x << "," << y;
        }
    }
}

// Every fill from any pixel that is not black stays within one state, or within the non-state
// area when it starts there: no state's fill leaks into water, a neighbour or another state.
TEST_F(MapPicture, NoFillCrossesAStateOutline) {
    std::vector<bool> seen(static_cast<size_t>(W * H), false);
    int stateParts = 0;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const auto i = static_cast<size_t>(y * W + x);
            if (seen[i] || map->at(x, y) == BLACK)
                continue;
            const auto pixels = filledPixels(x, y);
            for (auto p : pixels)
                seen[p] = true;
            const auto states = statesOf(pixels);
            ASSERT_EQ(states.size(), 1u) << "the fill from " << x << "," << y << " crosses an outline";
            if (*states.begin() != NO_STATE)
                ++stateParts;
        }
    }
    EXPECT_GE(stateParts, 50);
}

TEST_F(MapPicture, EveryStateButTheDistrictHasGreenOnTheMap) {
    std::set<uint8_t> green;
    for (size_t i = 0; i < map->pixels.size(); ++i)
        if (map->pixels[i] == GREEN)
            green.insert(regions->states[i]);
    for (int s = 0; s <= 50; ++s) {
        SCOPED_TRACE(s);
        EXPECT_EQ(green.contains(static_cast<uint8_t>(s)), s != 19);
    }
}

TEST_F(MapPicture, WaterLakesAndNeighbouringLandsHaveTheirColours) {
    struct Spot {
        const char* what;
        int x, y;
        Rgb colour;
    };
    const Spot spots[] = {
        {"Lake Superior", 393, 75, BLUE},  {"Lake Michigan", 402, 122, BLUE},
        {"Lake Erie", 451, 132, BLUE},     {"Lake Ontario", 480, 109, BLUE},
        {"Lake Winnipeg", 312, 14, BLUE},  {"Gulf of Mexico", 390, 332, CYAN},
        {"Atlantic", 573, 193, CYAN},      {"Pacific", 34, 142, CYAN},
        {"Bering Sea", 27, 361, CYAN},     {"Hawaii inset sea", 44, 252, CYAN},
        {"Saskatchewan", 257, 22, YELLOW}, {"Quebec", 509, 25, YELLOW},
        {"Mexico", 249, 343, YELLOW},      {"Yukon", 96, 335, YELLOW},
        {"Chukotka", 15, 326, YELLOW},
    };
    for (const auto& s : spots) {
        SCOPED_TRACE(s.what);
        EXPECT_EQ(map->at(s.x, s.y), s.colour) << describe(map->at(s.x, s.y));
        EXPECT_EQ(regions->at(s.x, s.y), NO_STATE);
    }
}

// The map window's second seeds: (61, 277) on the Big Island, (384, 87) on the Upper Peninsula.
TEST_F(MapPicture, BigIslandSeedFillsTheLargestIslandOfHawaiiOnly) {
    ASSERT_EQ(map->at(61, 277), GREEN);
    const auto big = filledPixels(61, 277);
    EXPECT_EQ(statesOf(big), std::set<uint8_t>{13});
    // Every other part of Hawaii is smaller.
    std::vector<bool> inBig(map->pixels.size(), false);
    for (auto i : big)
        inBig[i] = true;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const auto i = static_cast<size_t>(y * W + x);
            if (regions->states[i] != 13 || map->pixels[i] != GREEN || inBig[i])
                continue;
            const auto other = filledPixels(x, y);
            EXPECT_LT(other.size(), big.size()) << "island at " << x << "," << y;
            for (auto p : other)
                inBig[p] = true; // visit each island once
        }
    }
}

TEST_F(MapPicture, UpperPeninsulaSeedFillsTheNorthernPeninsulaOnly) {
    ASSERT_EQ(map->at(384, 87), GREEN);
    const auto upper = filledPixels(384, 87);
    EXPECT_EQ(statesOf(upper), std::set<uint8_t>{29});
    EXPECT_GT(upper.size(), 150u);
    // The cities of Michigan lie on the lower peninsula: no fill seed of theirs is in this part.
    std::set<size_t> part(upper.begin(), upper.end());
    int michigan = 0;
    for (const auto& city : readCsv(sourceDir() / "data/cities.csv")) {
        if (city.at("state") != "Michigan")
            continue;
        ++michigan;
        const int x = std::stoi(city.at("x")) - 1;
        const int y = std::stoi(city.at("y")) - 1;
        EXPECT_FALSE(part.contains(static_cast<size_t>(y * W + x))) << city.at("city");
    }
    EXPECT_GT(michigan, 0);
}

TEST_F(MapPicture, DistrictOfColumbiaHasNoOutlineOfItsOwn) {
    for (auto s : regions->states)
        ASSERT_NE(s, 19);
    // A fill started on Maryland's green next to Washington covers a large part of Maryland, not a
    // few pixels of a District of its own.
    const auto cities = readCsv(sourceDir() / "data/cities.csv");
    const auto dc = std::find_if(cities.begin(), cities.end(),
                                 [](const Row& r) { return r.at("state") == "District of Columbia"; });
    ASSERT_NE(dc, cities.end());
    const int cx = std::stoi(dc->at("x")) + 3;
    const int cy = std::stoi(dc->at("y")) + 3;
    size_t largest = 0;
    for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) {
            if (map->at(cx + dx, cy + dy) != GREEN || regions->at(cx + dx, cy + dy) != 20)
                continue;
            const auto part = filledPixels(cx + dx, cy + dy);
            EXPECT_EQ(statesOf(part), std::set<uint8_t>{20});
            largest = std::max(largest, part.size());
        }
    }
    EXPECT_GT(largest, 100u);
}

// The reference fill itself: bounded by black, 4-connected (a diagonal gap in a line stops it).
TEST(ReferenceFill, StopsAtBlackAndPassesNoDiagonalGap) {
    Bitmap b;
    b.width = 5;
    b.height = 5;
    const char* rows[] = {"..#..", ".#...", "#....", ".....", "....."};
    for (const char* row : rows)
        for (int x = 0; x < 5; ++x)
            b.pixels.push_back(row[x] == '#' ? BLACK : GREEN);
    const auto corner = floodFill(b, 0, 0);
    EXPECT_EQ(std::count(corner.begin(), corner.end(), true), 3); // (0,0) (1,0) (0,1)
    const auto rest = floodFill(b, 4, 4);
    EXPECT_EQ(std::count(rest.begin(), rest.end(), true), 19);
    const auto none = floodFill(b, 2, 0);
    EXPECT_EQ(std::count(none.begin(), none.end(), true), 0);
}

} // namespace
