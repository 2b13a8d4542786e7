// SPDX-License-Identifier: GPL-3.0-or-later
// The table loaders and the capital lookup, against small databases made by the test.
#include "geodata/Tables.h"
#include "geodata/OrbUtil.h"
#include "geodata/Loaders.h"
#include "tests/geodata/GeoFixture.h"

#include <cstdio>

using namespace geotest;

namespace {

class TablesTest : public GeoTest {
  protected:
    void SetUp() override {
        GeoTest::SetUp();
        std::memset(CITYNAME, 'x', sizeof CITYNAME);
        std::memset(SEL, 1, sizeof SEL);
        NUMCITY = 0;
        NUMSTATE = 0;
    }
    static void loadState(std::int16_t no) { T_STATE.stateno = no; }
};

TEST_F(TablesTest, CitiesLoadInPosKeyOrderWithTheirOwnFields) {
    // Added out of order: the tables take the server's "pos" key order.
    addCity("99*99", "Gamma", 12, 5);
    addCity("100*50", "Alpha", 10, 0);
    addCity("20*300", "Beta", 11, 3);
    ASSERT_EQ(PRELOADCOORDS(), 1);
    ASSERT_EQ(NUMCITY, 3);
    const struct {
        std::int16_t x, y, stateno, colour;
        const char* name;
    } want[] = {{100, 50, 10, 0, "Alpha"}, {20, 300, 11, 3, "Beta"}, {99, 99, 12, 5, "Gamma"}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(want[i].name);
        EXPECT_EQ(XPOS[i], want[i].x);
        EXPECT_EQ(YPOS[i], want[i].y);
        EXPECT_EQ(STATENO[i], want[i].stateno);
        EXPECT_EQ(CCLR[i], want[i].colour);
        EXPECT_EQ(SEL[i], 0);
        EXPECT_STREQ(CITYNAME[i], want[i].name);
    }
    EXPECT_TRUE(BOXES.empty());
}

TEST_F(TablesTest, MarkerColourOutsideTheSixIsTakenAsRed) {
    const std::int16_t colours[] = {6, -1, 32767, 4};
    char pos[8];
    for (int i = 0; i < 4; ++i) {
        std::snprintf(pos, sizeof pos, "%d*1", i);
        addCity(pos, "C", 1, colours[i]);
    }
    ASSERT_EQ(PRELOADCOORDS(), 1);
    ASSERT_EQ(NUMCITY, 4);
    EXPECT_EQ(CCLR[0], 0);
    EXPECT_EQ(CCLR[1], 0);
    EXPECT_EQ(CCLR[2], 0);
    EXPECT_EQ(CCLR[3], 4);
}

TEST_F(TablesTest, StateNamesLoadInNameOrder) {
    addState(35, "Ohio");
    addState(1, "Alaska");
    addState(13, "Hawaii");
    ASSERT_EQ(LOADSTATENAMES(), 1);
    ASSERT_EQ(NUMSTATE, 3);
    EXPECT_STREQ(STATENAME[0], "Alaska");
    EXPECT_STREQ(STATENAME[1], "Hawaii");
    EXPECT_STREQ(STATENAME[2], "Ohio");
}

TEST_F(TablesTest, LoadersStopAtTheCapacities) {
    char pos[8], name[20];
    for (int i = 0; i < MAXCITY + 2; ++i) {
        std::snprintf(pos, sizeof pos, "%d*%d", i / 10, i % 10);
        std::snprintf(name, sizeof name, "City %d", i);
        addCity(pos, name, 1);
    }
    for (int i = 0; i < MAXSTATE + 2; ++i) {
        std::snprintf(name, sizeof name, "State %02d", i);
        addState(static_cast<std::int16_t>(i), name);
    }
    ASSERT_EQ(PRELOADCOORDS(), 1);
    EXPECT_EQ(NUMCITY, MAXCITY);
    ASSERT_EQ(LOADSTATENAMES(), 1);
    EXPECT_EQ(NUMSTATE, MAXSTATE);
    EXPECT_STREQ(STATENAME[MAXSTATE - 1], "State 50");
    EXPECT_TRUE(BOXES.empty());
}

TEST_F(TablesTest, FailedFirstReadGivesZeroAndEmptyTables) {
    // No City2 record on file: the first read takes the I/O error path, and the loader gives 0.
    addState(1, "Alaska");
    EXPECT_EQ(PRELOADCOORDS(), 0);
    EXPECT_EQ(NUMCITY, 0);
    EXPECT_EQ(BOXES.size(), 1u);
    // The database is closed now: the state loader fails too, without a second box.
    EXPECT_EQ(LOADSTATENAMES(), 0);
    EXPECT_EQ(NUMSTATE, 0);
    EXPECT_EQ(BOXES.size(), 1u);
}

TEST_F(TablesTest, CapitalLookupMatchesNameAndStateExactly) {
    addCity("1*1", "Springfield", 12); // Illinois
    addCity("2*2", "Springfield", 24); // Missouri
    addCity("3*3", "Columbus", 35);
    addCity("4*4", "Columbus", 35); // a second one in the same state, made outside the system
    ASSERT_EQ(PRELOADCOORDS(), 1);
    const struct {
        const char* name;
        std::int16_t state;
        std::int16_t want;
    } cases[] = {
        {"Springfield", 12, 0},      {"Springfield", 24, 1},
        {"Columbus", 35, 2},         {"springfield", 12, NOCITY}, // letter case counts
        {"Springfield", 35, NOCITY},                              // not in that state
        {"Springfiel", 12, NOCITY},                               // no prefix match
        {"Lansing", 29, NOCITY},                                  // a capital not on file
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " in " + std::to_string(c.state));
        loadState(c.state);
        EXPECT_EQ(FILLCITYCOORD(c.name), c.want);
    }
    NUMCITY = 0;
    loadState(12);
    EXPECT_EQ(FILLCITYCOORD("Springfield"), NOCITY);
    EXPECT_FALSE(ISCITY(NOCITY));
}

} // namespace
