// SPDX-License-Identifier: GPL-3.0-or-later
// The mouse on the map: the 7 x 7 hit test in index order, clicks beside every marker, placement mode
// with its cursor and the city limit of Add City, and a click whose record cannot be read.
#include "tests/shell/Harness.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace orbistest;

namespace {

constexpr int LONEX = 20, LONEY = 150; // out in the ocean, far from every other marker

RunOptions loneCity() {
    RunOptions options;
    options.extraCities.push_back(makeCity("Lonetown", LONEX, LONEY, 4, 2));
    return options;
}

int shippedCities() {
    std::ifstream in(sourcePath("data/cities.csv"));
    std::string line;
    int lines = 0;
    while (std::getline(in, line))
        if (!line.empty())
            ++lines;
    return lines - 1;
}

// Cities on a grid in the north-west corner of the map, so that `total` are on file.
RunOptions citiesOnFile(int total) {
    RunOptions options;
    const int extra = total - shippedCities();
    for (int i = 0; i < extra; ++i)
        options.extraCities.push_back(makeCity("Filler" + std::to_string(i), 2 + 8 * (i % 8), 2 + 8 * (i / 8), 4));
    return options;
}

bool anyMarkerHit(int x, int y) {
    for (int i = 0; i < NUMCITY; ++i)
        if (XPOS[i] <= x && x <= XPOS[i] + 6 && YPOS[i] <= y && y <= YPOS[i] + 6)
            return true;
    return false;
}

} // namespace

TEST(Click, HitsAMarkerInItsSevenBySevenSquareOnly) {
    struct Case {
        int dx, dy;
        bool hit;
    };
    const Case cases[] = {{-1, 0, false}, {0, 0, true},  {6, 0, true},   {7, 0, false}, {0, -1, false},
                          {0, 6, true},   {0, 7, false}, {6, 6, true},   {7, 7, false}, {-1, -1, false},
                          {3, 3, true},   {6, 7, false}, {7, 6, false}};
    runOrbis(loneCity(), [&](Driver& run) {
        const int lone = cityIndex("Lonetown");
        ASSERT_GE(lone, 0);
        ASSERT_EQ(XPOS[lone], LONEX);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "click at x" << (c.dx < 0 ? "" : "+") << c.dx << ", y"
                                            << (c.dy < 0 ? "" : "+") << c.dy);
            const int x = LONEX + c.dx, y = LONEY + c.dy;
            if (c.hit) {
                int selected = -1;
                std::string caption;
                run.clickInto(x, y, 200, [&](automation::Dialog& city) {
                    selected = SELNDX;
                    caption = city.caption();
                    city.click(212);
                });
                EXPECT_EQ(selected, lone);
                EXPECT_EQ(caption, "Lonetown");
            } else {
                run.click(x, y);
                EXPECT_EQ(SELNDX, NUMCITY);
            }
            EXPECT_EQ(MX, x);
            EXPECT_EQ(MY, y);
        }
    });
    EXPECT_TRUE(automation::problems().empty()) << automation::problems().front();
}

TEST(Click, InTheOverlapOfTwoTestAreasTakesTheLowerIndex) {
    // Two cities of the test's own, out in the ocean, whose test areas overlap by 3 x 4 pixels.
    RunOptions options;
    options.extraCities.push_back(makeCity("Overlap West", 20, 150, 4));
    options.extraCities.push_back(makeCity("Overlap East", 24, 153, 4));
    runOrbis(options, [](Driver& run) {
        const int west = cityIndex("Overlap West");
        const int east = cityIndex("Overlap East");
        ASSERT_GE(west, 0);
        ASSERT_GE(east, 0);
        const int first = std::min(west, east), second = std::max(west, east);
        // A point in both test areas, and one in the later city's only.
        const int x = std::max(XPOS[first], XPOS[second]), y = std::max(YPOS[first], YPOS[second]);
        std::string caption;
        run.clickInto(x, y, 200, [&](automation::Dialog& city) {
            caption = city.caption();
            city.click(212);
        });
        EXPECT_EQ(caption, CITYNAME[first]);
        run.clickInto(XPOS[second] + 6, YPOS[second] + 6, 200, [&](automation::Dialog& city) {
            caption = city.caption();
            city.click(212);
        });
        EXPECT_EQ(caption, CITYNAME[second]);
    });
}

// The shipped gazetteer: a click on the centre of every marker, and on its top-left and bottom-right
// pixels, opens that city's own window.
TEST(Click, OnEveryShippedMarkerOpensThatCity) {
    runOrbis({}, [](Driver& run) {
        ASSERT_GT(NUMCITY, 51);
        const int cities = NUMCITY;
        for (int i = 0; i < cities; ++i) {
            SCOPED_TRACE(CITYNAME[i]);
            for (const auto& [dx, dy] : {std::pair{3, 3}, std::pair{0, 0}, std::pair{5, 5}}) {
                int selected = -1;
                std::string caption;
                run.clickInto(XPOS[i] + dx, YPOS[i] + dy, 200, [&](automation::Dialog& city) {
                    selected = SELNDX;
                    caption = city.caption();
                    city.click(212);
                });
                EXPECT_EQ(selected, i) << "at +" << dx << ", +" << dy;
                EXPECT_EQ(caption, CITYNAME[i]) << "at +" << dx << ", +" << dy;
            }
        }
    });
    EXPECT_TRUE(automation::problems().empty()) << automation::problems().front();
}

TEST(Click, BesideEveryMarkerOnlyMovesThePoint) {
    runOrbis({}, [](Driver& run) {
        ASSERT_FALSE(anyMarkerHit(300, 380));
        const QImage before = run.surface();
        run.click(300, 380);
        EXPECT_EQ(MX, 300);
        EXPECT_EQ(MY, 380);
        EXPECT_EQ(SELNDX, NUMCITY);
        EXPECT_EQ(ADDCITY, 0);
        EXPECT_EQ(run.surface(), before);
    });
    EXPECT_TRUE(automation::problems().empty()) << automation::problems().front();
}

TEST(PlacementMode, ShowsItsCursorKeepsOnOverMarkersAndEndsBesideThem) {
    runOrbis({}, [](Driver& run) {
        const QImage before = run.surface();
        run.command(IDM_ADDCITY);
        EXPECT_EQ(ADDCITY, 1);
        EXPECT_TRUE(automation::messageBoxes().empty());
        EXPECT_EQ(run.surface(), before); // nothing is repainted
        run.mouseMove(200, 200);
        ASSERT_FALSE(automation::cursorsSet().empty());
        EXPECT_EQ(automation::cursorsSet().back(), HCURSPEC);
        EXPECT_NE(HCURSPEC, 0);

        // A click on a marker still shows the city; placement mode stays on.
        const int fargo = cityIndex("Fargo");
        run.clickInto(XPOS[fargo] + 1, YPOS[fargo] + 1, 200, [](automation::Dialog& city) { city.click(212); });
        EXPECT_EQ(ADDCITY, 1);
        const std::size_t cursors = automation::cursorsSet().size();
        run.mouseMove(210, 210);
        ASSERT_GT(automation::cursorsSet().size(), cursors);
        EXPECT_EQ(automation::cursorsSet().back(), HCURSPEC);

        // A second Add City changes nothing; the first click beside every marker ends the mode.
        run.command(IDM_ADDCITY);
        EXPECT_EQ(ADDCITY, 1);
        ASSERT_FALSE(anyMarkerHit(300, 380));
        run.clickInto(300, 380, 220, [](automation::Dialog& add) { add.click(233); });
        EXPECT_EQ(ADDCITY, 0);
        EXPECT_EQ(MX, 300);
        EXPECT_EQ(MY, 380);
        EXPECT_EQ(SELNDX, NUMCITY);
        EXPECT_EQ(automation::cursorsSet().back(), HCURNORM);
        const std::size_t after = automation::cursorsSet().size();
        run.mouseMove(220, 220);
        for (std::size_t i = after; i < automation::cursorsSet().size(); ++i)
            EXPECT_NE(automation::cursorsSet()[i], HCURSPEC);
    });
}

// The city tables hold 300 cities: past 298 Add City warns; with 300 it does not enter placement mode.
struct LimitCase {
    int onFile;
    bool warns;
    bool places;
    friend void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.onFile << " cities on file"; }
};

class AddCityLimit : public testing::TestWithParam<LimitCase> {};

TEST_P(AddCityLimit, WarnsPast298AndRefusesThe301st) {
    const LimitCase& c = GetParam();
    runOrbis(citiesOnFile(c.onFile), [&](Driver& run) {
        ASSERT_EQ(NUMCITY, c.onFile);
        run.command(IDM_ADDCITY);
        EXPECT_EQ(ADDCITY, c.places ? 1 : 0);
        const auto& boxes = automation::messageBoxes();
        ASSERT_EQ(boxes.size(), c.warns ? 1u : 0u);
        if (c.warns) {
            EXPECT_EQ(boxes[0].text, "Maximum number of cities supported by Orbis is 300.");
            EXPECT_EQ(boxes[0].caption, "--ERROR--");
            EXPECT_EQ(boxes[0].flags & MB_ICONMASK, MB_ICONEXCLAMATION);
            EXPECT_EQ(boxes[0].owner, run.main());
        }
    });
}

INSTANTIATE_TEST_SUITE_P(CitiesOnFile, AddCityLimit,
                         testing::Values(LimitCase{298, false, true}, LimitCase{299, true, true},
                                         LimitCase{300, true, false}),
                         [](const testing::TestParamInfo<LimitCase>& param) {
                             return "With" + std::to_string(param.param.onFile);
                         });

// A click whose record cannot be read takes the I/O error path; with the program ending and the
// buffers stale, no window opens.
TEST(Click, WhoseRecordIsGoneOpensNoWindow) {
    const int code = runOrbis({}, [](Driver& run) {
        const int fargo = cityIndex("Fargo");
        ASSERT_GE(fargo, 0);
        City2 record = {};
        char name[20] = "Fargo";
        ASSERT_EQ(XDBRECORDGETBYKEY(HDB, "City2", "city", &record, sizeof record, name, sizeof name), 0);
        ASSERT_EQ(DBRECORDDELETE(HDB, "City2"), 0);
        run.click(XPOS[fargo] + 2, YPOS[fargo] + 2);
        run.waitUntil([] { return !IsWindow(HWNDMAIN) || BPROGRAMENDING; });
    });
    EXPECT_EQ(code, 0);
    for (const auto& p : automation::problems()) ADD_FAILURE() << p;
    ASSERT_EQ(automation::messageBoxes().size(), 1u);
    EXPECT_EQ(automation::messageBoxes()[0].caption, "ORBIS ERROR");
    EXPECT_EQ(automation::messageBoxes()[0].text.rfind("IO Error.\nError Code:  ", 0), 0u);
    EXPECT_FALSE(serverRunning());
}
