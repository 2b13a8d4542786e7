// Every city of the shipped gazetteer: its marker lies on the map, and the state fill that starts
// at the pixel diagonally above and left of its marker stays within the city's state and covers the
// part of the state that holds the city.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "MapFiles.h"

using namespace mapdata;

namespace {

constexpr int W = 640;
constexpr int H = 400;
constexpr int DISTRICT = 19;

struct City {
    std::string name;
    std::string state;
    int stateno = 0;
    int x = 0;
    int y = 0;
};

class Cities : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        map = new Bitmap(readBitmap(sourceDir() / "resources/usa.bmp"));
        regions = new Regions(readRegions(sourceDir() / "tests/data/usa-regions.pgm"));
        states = new std::vector<Row>(readCsv(sourceDir() / "data/states.csv"));
        std::map<std::string, int> numbers;
        for (const auto& s : *states)
            numbers[s.at("state")] = std::stoi(s.at("stateno"));
        cities = new std::vector<City>;
        for (const auto& r : readCsv(sourceDir() / "data/cities.csv")) {
            cities->push_back({r.at("city"), r.at("state"), numbers.at(r.at("state")), std::stoi(r.at("x")),
                               std::stoi(r.at("y"))});
        }
    }
    static void TearDownTestSuite() {
        delete map;
        delete regions;
        delete states;
        delete cities;
    }
    static Bitmap* map;
    static Regions* regions;
    static std::vector<Row>* states;
    static std::vector<City>* cities;

    // The green pixel of `state` nearest to (x, y): the part of the state that holds that point.
    static std::pair<int, int> nearestGreen(int state, int x, int y) {
        std::pair<int, int> best{-1, -1};
        long bestDistance = -1;
        for (int py = 0; py < H; ++py) {
            for (int px = 0; px < W; ++px) {
                if (regions->at(px, py) != state || map->at(px, py) != GREEN)
                    continue;
                const long d = long(px - x) * (px - x) + long(py - y) * (py - y);
                if (bestDistance < 0 || d < bestDistance) {
                    bestDistance = d;
                    best = {px, py};
                }
            }
        }
        return best;
    }
};
Bitmap* Cities::map = nullptr;
Regions* Cities::regions = nullptr;
std::vector<Row>* Cities::states = nullptr;
std::vector<City>* Cities::cities = nullptr;

TEST_F(Cities, AllAreOnFileWithUniquePositionsInsideTheMap) {
    EXPECT_EQ(cities->size(), 246u);
    EXPECT_EQ(states->size(), 51u);
    std::set<std::pair<int, int>> positions;
    for (const auto& c : *cities) {
        SCOPED_TRACE(c.name + ", " + c.state);
        EXPECT_TRUE(positions.insert({c.x, c.y}).second) << "position repeats";
        EXPECT_GE(c.x, 1);
        EXPECT_GE(c.y, 1);
        EXPECT_LE(c.x + 6, W);
        EXPECT_LE(c.y + 6, H);
    }
}

TEST_F(Cities, EveryCapitalIsAmongItsStatesCities) {
    for (const auto& s : *states) {
        SCOPED_TRACE(s.at("state"));
        const auto n = std::count_if(cities->begin(), cities->end(), [&](const City& c) {
            return c.state == s.at("state") && c.name == s.at("capital");
        });
        EXPECT_EQ(n, 1);
    }
}

TEST_F(Cities, FillFromEachSeedStaysInTheCitysStateAndCoversItsPart) {
    for (const auto& c : *cities) {
        if (c.stateno == DISTRICT)
            continue; // the District is never filled
        SCOPED_TRACE(c.name + ", " + c.state);
        const int sx = c.x - 1;
        const int sy = c.y - 1;
        ASSERT_EQ(map->at(sx, sy), GREEN)
            << "seed " << sx << "," << sy << " is " << describe(map->at(sx, sy));
        const auto filled = floodFill(*map, sx, sy);
        size_t count = 0;
        for (size_t i = 0; i < filled.size(); ++i) {
            if (!filled[i])
                continue;
            ++count;
            ASSERT_EQ(regions->states[i], c.stateno) << "the fill leaks at " << i % W << "," << i / W;
        }
        const auto [gx, gy] = nearestGreen(c.stateno, c.x + 3, c.y + 3);
        ASSERT_GE(gx, 0);
        EXPECT_TRUE(filled[static_cast<size_t>(gy * W + gx)])
            << "the fill misses the part at the marker, nearest green " << gx << "," << gy << "; filled "
            << count;
    }
}

// Filling a state from all its cities (and, for Hawaii and Michigan, from the second seed) paints
// its largest part, so no state shows up unpainted when it is highlighted.
TEST_F(Cities, EachStatesFillsCoverItsLargestPart) {
    const std::map<int, std::pair<int, int>> secondSeeds{{13, {61, 277}}, {29, {384, 87}}};
    for (const auto& s : *states) {
        const int stateno = std::stoi(s.at("stateno"));
        if (stateno == DISTRICT)
            continue;
        SCOPED_TRACE(s.at("state"));
        std::vector<std::pair<int, int>> seeds;
        for (const auto& c : *cities)
            if (c.stateno == stateno)
                seeds.push_back({c.x - 1, c.y - 1});
        if (secondSeeds.contains(stateno))
            seeds.push_back(secondSeeds.at(stateno));
        std::vector<bool> painted(map->pixels.size(), false);
        for (const auto& [x, y] : seeds) {
            const auto f = floodFill(*map, x, y);
            for (size_t i = 0; i < f.size(); ++i)
                if (f[i])
                    painted[i] = true;
        }
        // The largest part of the state, found part by part.
        std::vector<bool> seen(map->pixels.size(), false);
        std::vector<bool> largest;
        size_t largestSize = 0;
        for (size_t i = 0; i < seen.size(); ++i) {
            if (seen[i] || regions->states[i] != stateno || map->pixels[i] != GREEN)
                continue;
            const auto part = floodFill(*map, static_cast<int>(i % W), static_cast<int>(i / W));
            const auto size = static_cast<size_t>(std::count(part.begin(), part.end(), true));
            for (size_t k = 0; k < part.size(); ++k)
                if (part[k])
                    seen[k] = true;
            if (size > largestSize) {
                largestSize = size;
                largest = part;
            }
        }
        ASSERT_GT(largestSize, 0u);
        for (size_t i = 0; i < largest.size(); ++i) {
            if (largest[i]) {
                ASSERT_TRUE(painted[i]) << "unpainted at " << i % W << "," << i / W;
            }
        }
    }
}

} // namespace
