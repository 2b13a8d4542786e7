// SPDX-License-Identifier: GPL-3.0-or-later
// Every city of the shipped gazetteer: its marker lies on the map, its hit area shares no pixel with
// another's, and the state fill that starts at the pixel diagonally above and left of its marker
// stays within the city's state and covers the part of the state that holds the city. The fill from
// each state's capital paints nearly all of the state.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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

// The lines of a list in the map generator's README, between its two markers.
std::vector<std::string> readmeList(const std::string& name) {
    std::ifstream in(sourceDir() / "tools/mapgen/README.md");
    std::vector<std::string> lines;
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        if (line == "<!-- " + name + " -->")
            inside = true;
        else if (line == "<!-- /" + name + " -->")
            inside = false;
        else if (inside && line.rfind("- ", 0) == 0)
            lines.push_back(line.substr(2));
    }
    return lines;
}

TEST_F(Cities, AllAreOnFileInsideTheMapWithHitAreasOfTheirOwn) {
    EXPECT_EQ(states->size(), 51u);
    EXPECT_LE(cities->size(), 300u);
    for (const auto& c : *cities) {
        SCOPED_TRACE(c.name + ", " + c.state);
        EXPECT_GE(c.x, 1);
        EXPECT_GE(c.y, 1);
        EXPECT_LE(c.x + 6, W);
        EXPECT_LE(c.y + 6, H);
    }
    // The map window's hit test takes the 7 x 7 square from a marker's top-left: no two may share a
    // pixel, so every click on a marker finds that marker's city.
    for (size_t i = 0; i < cities->size(); ++i) {
        for (size_t j = i + 1; j < cities->size(); ++j) {
            const City& a = (*cities)[i];
            const City& b = (*cities)[j];
            EXPECT_FALSE(std::abs(a.x - b.x) < 7 && std::abs(a.y - b.y) < 7)
                << a.name << " at " << a.x << "," << a.y << " and " << b.name << " at " << b.x << "," << b.y;
        }
    }
}

// Every city of the generator's sources is shipped or listed in its README as left out.
TEST_F(Cities, OfTheSourcesAreShippedOrListedAsLeftOut) {
    size_t sources = 0;
    for (const auto& entry : std::filesystem::directory_iterator(sourceDir() / "tools/mapgen/gazetteer")) {
        const auto name = entry.path().filename().string();
        if (name.rfind("cities-", 0) == 0)
            sources += readCsv(entry.path()).size();
    }
    const auto leftOut = readmeList("left-out");
    EXPECT_EQ(cities->size() + leftOut.size(), sources);
    for (const auto& line : leftOut) {
        SCOPED_TRACE(line);
        const auto shipped = std::find_if(cities->begin(), cities->end(), [&](const City& c) {
            return line.rfind(c.name + ", " + c.state + " ", 0) == 0;
        });
        EXPECT_EQ(shipped, cities->end()) << "listed as left out, but shipped";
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

// The fill that the map window paints for a state (from its capital's seed, and for Hawaii and
// Michigan from the second seed too) covers at least 90% of the state's green pixels. Hawaii is aside:
// by design only the capital's island and the Big Island are filled.
TEST_F(Cities, TheCapitalsFillPaintsNearlyAllOfItsState) {
    const std::map<int, std::pair<int, int>> secondSeeds{{13, {61, 277}}, {29, {384, 87}}};
    for (const auto& s : *states) {
        const int stateno = std::stoi(s.at("stateno"));
        if (stateno == DISTRICT || stateno == 13)
            continue;
        SCOPED_TRACE(s.at("state"));
        const auto capital = std::find_if(cities->begin(), cities->end(), [&](const City& c) {
            return c.stateno == stateno && c.name == s.at("capital");
        });
        ASSERT_NE(capital, cities->end());
        std::vector<bool> painted = floodFill(*map, capital->x - 1, capital->y - 1);
        if (secondSeeds.contains(stateno)) {
            const auto [x, y] = secondSeeds.at(stateno);
            const auto more = floodFill(*map, x, y);
            for (size_t i = 0; i < more.size(); ++i)
                painted[i] = painted[i] || more[i];
        }
        size_t green = 0, covered = 0;
        for (size_t i = 0; i < painted.size(); ++i) {
            if (regions->states[i] != stateno || map->pixels[i] != GREEN)
                continue;
            ++green;
            covered += painted[i] ? 1 : 0;
        }
        ASSERT_GT(green, 0u);
        EXPECT_GE(covered * 10, green * 9) << "the fill from " << capital->name << " paints " << covered << " of "
                                           << green << " green pixels";
    }
}

// Alaska's mainland and its panhandle are one green region: the fills from Anchorage, Fairbanks and
// Juneau are the same.
TEST_F(Cities, AlaskasMainlandAndPanhandleAreOneRegion) {
    std::vector<std::vector<bool>> fills;
    for (const auto& c : *cities)
        if (c.state == "Alaska")
            fills.push_back(floodFill(*map, c.x - 1, c.y - 1));
    ASSERT_GE(fills.size(), 2u);
    for (const auto& f : fills)
        EXPECT_TRUE(f == fills.front());
}

// Hawaii's inset is large enough for each island from Kauai to the Big Island to keep a green
// interior, the capital's island among them with more than a few pixels.
TEST_F(Cities, EachMainIslandOfHawaiiHasAGreenInterior) {
    std::vector<bool> seen(map->pixels.size(), false);
    std::vector<size_t> islands;
    for (size_t i = 0; i < seen.size(); ++i) {
        if (seen[i] || regions->states[i] != 13 || map->pixels[i] != GREEN)
            continue;
        const auto part = floodFill(*map, static_cast<int>(i % W), static_cast<int>(i / W));
        size_t size = 0;
        for (size_t k = 0; k < part.size(); ++k)
            if (part[k]) {
                seen[k] = true;
                ++size;
            }
        islands.push_back(size);
    }
    // Kauai, Oahu, Molokai, Lanai, Maui and the Big Island.
    EXPECT_GE(islands.size(), 6u);
    const auto honolulu = std::find_if(cities->begin(), cities->end(), [](const City& c) { return c.name == "Honolulu"; });
    ASSERT_NE(honolulu, cities->end());
    const auto oahu = floodFill(*map, honolulu->x - 1, honolulu->y - 1);
    EXPECT_GE(std::count(oahu.begin(), oahu.end(), true), 9);
}

} // namespace
