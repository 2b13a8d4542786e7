// SPDX-License-Identifier: GPL-3.0-or-later
// The first database as the build makes it: served by the real dbserver from a copy, loaded into the
// tables, every state's capital found among its own cities.
#include "geodata/OrbUtil.h"
#include "geodata/Tables.h"
#include "geodata/Coords.h"
#include "geodata/Loaders.h"
#include "tests/geodata/GeoFixture.h"

#include <filesystem>
#include <set>

using namespace geotest;

namespace {

class ShippedDatabaseTest : public testing::Test {
  protected:
    void SetUp() override {
        BOXES.clear();
        BPROGRAMENDING = 0;
        HWNDMAIN = 0;
        platform::setMessageBoxHandler([](HWND, const std::string& text, const std::string&, UINT) {
            BOXES.push_back({0, text, "", 0, false});
            return IDOK;
        });
        // The build's own files stay as they are: the server works on a copy.
        for (const char* f : {"orbisdb2.dbd", "orbisdb2.db"})
            std::filesystem::copy_file(std::filesystem::path(ORBIS_FIRST_DATABASE_DIR) / f, dir_.path() / f);
        const std::string directory = dir_.path().string() + "/";
        ASSERT_EQ(DBOPEN(ownerWindow(), directory.c_str(), "orbisdb2.dbd", &HDB), 0);
    }
    void TearDown() override {
        platform::setMessageBoxHandler(nullptr);
        if (IsWindow(HDB)) {
            DBCLOSE(HDB);
            EXPECT_TRUE(waitUntil([] { return !IsWindow(HDB); }));
        }
    }
    TempDir dir_;
};

TEST_F(ShippedDatabaseTest, LoadsFiftyOneStatesAndFindsEveryCapitalInItsOwnState) {
    ASSERT_EQ(PRELOADCOORDS(), 1);
    ASSERT_EQ(LOADSTATENAMES(), 1);
    EXPECT_EQ(NUMSTATE, 51);
    EXPECT_GT(NUMCITY, 51);
    EXPECT_LE(NUMCITY, MAXCITY);
    std::set<std::int16_t> numbers;
    for (int i = 0; i < NUMSTATE; ++i) {
        SCOPED_TRACE(STATENAME[i]);
        char name[21];
        std::memcpy(name, STATENAME[i], sizeof name);
        GETSTATESTATE(name);
        ASSERT_EQ(DWSTATUS, 0);
        numbers.insert(T_STATE.stateno);
        const std::int16_t capital = FILLCITYCOORD(T_STATE.capital);
        ASSERT_TRUE(ISCITY(capital)) << T_STATE.capital;
        EXPECT_EQ(STATENO[capital], T_STATE.stateno);
        EXPECT_STREQ(CITYNAME[capital], T_STATE.capital);
        // Every record is terminated inside its fields and has empty notes.
        char pos[8];
        MAKECOORDS(XPOS[capital], YPOS[capital], pos);
        GETCITYPOS(pos);
        ASSERT_EQ(DWSTATUS, 0);
        EXPECT_EQ(T_CITY.userinfo[0], '\0');
        EXPECT_LT(std::strlen(T_STATE.motto), sizeof T_STATE.motto);
    }
    EXPECT_EQ(numbers.size(), 51u);
    EXPECT_EQ(*numbers.begin(), 0);
    EXPECT_EQ(*numbers.rbegin(), 50);
    EXPECT_TRUE(BOXES.empty());
    // The three numbers the map relies on.
    GETSTATE(13);
    EXPECT_STREQ(T_STATE.state, "Hawaii");
    GETSTATE(29);
    EXPECT_STREQ(T_STATE.state, "Michigan");
    GETSTATE(19);
    EXPECT_STREQ(T_STATE.state, "District of Columbia");
}

} // namespace
