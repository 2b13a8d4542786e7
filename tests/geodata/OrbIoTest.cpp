// SPDX-License-Identifier: GPL-3.0-or-later
// Record access of ORBIO and the I/O error path, against the real dbserver started by DBOPEN.
#include "tests/geodata/GeoFixture.h"

using namespace geotest;

namespace {

using OrbIoTest = GeoTest;

// The "pos" key is ordered as text, not by number: "100*50" comes before "20*300" because '1'
// sorts before '2'.
TEST_F(OrbIoTest, CityScanGivesPosKeyOrderThenZeroWithoutAMessage) {
    addCity("100*50", "Alpha", 1);
    addCity("20*300", "Beta", 2);
    addCity("99*99", "Gamma", 3);
    std::vector<std::string> seen;
    GETCITYFIRST();
    ASSERT_EQ(DWSTATUS, 0);
    // GETCITYFIRST has already put a record into T_CITY, so the body runs before GETCITYNEXT
    // replaces it.
    do
        seen.push_back(std::string(T_CITY.pos) + " " + T_CITY.city + " " + std::to_string(T_CITY.stateno));
    while (GETCITYNEXT());
    EXPECT_EQ(seen, (std::vector<std::string>{"100*50 Alpha 1", "20*300 Beta 2", "99*99 Gamma 3"}));
    EXPECT_EQ(DWSTATUS, dbprotocol::ST_END);
    EXPECT_TRUE(BOXES.empty());
    EXPECT_FALSE(BPROGRAMENDING);
}

TEST_F(OrbIoTest, StateReadsByNumberNameAndInNameOrder) {
    addState(35, "Ohio");
    addState(1, "Alaska");
    addState(13, "Hawaii");
    GETSTATE(13);
    EXPECT_STREQ(T_STATE.state, "Hawaii");
    char name[21] = "Ohio";
    GETSTATESTATE(name);
    EXPECT_EQ(T_STATE.stateno, 35);
    std::vector<std::string> seen;
    GETSTATEFIRST();
    do
        seen.emplace_back(T_STATE.state);
    while (GETSTATENEXT());
    EXPECT_EQ(seen, (std::vector<std::string>{"Alaska", "Hawaii", "Ohio"}));
    EXPECT_NE(DWSTATUS, 0);
    EXPECT_TRUE(BOXES.empty());
}

// "salem" differs from the record only in letter case, so the name lookup is exact. The miss is an
// ordinary answer here: a 0 result and a status, without the error box that a failed GETSTATE
// brings.
TEST_F(OrbIoTest, CityNotOnFileGivesZeroAndLeavesTheBuffer) {
    addCity("1*1", "Salem", 37);
    char name[20] = "Salem";
    EXPECT_EQ(GETCITYCITY(name), 1);
    EXPECT_STREQ(T_CITY.pos, "1*1");
    // A copy of the whole record lets memcmp catch a change in the bytes behind the terminators
    // too.
    const City2 before = T_CITY;
    char other[20] = "salem";
    EXPECT_EQ(GETCITYCITY(other), 0);
    EXPECT_EQ(DWSTATUS, dbprotocol::ST_NOT_FOUND);
    EXPECT_EQ(std::memcmp(&before, &T_CITY, sizeof T_CITY), 0);
    EXPECT_TRUE(BOXES.empty());
}

TEST_F(OrbIoTest, UpdateAndDeleteActOnTheCityReadLastAcrossStateReads) {
    addState(4, "Arizona");
    addCity("1*1", "Mesa", 4);
    addCity("2*2", "Tempe", 4);
    char key[8] = "1*1";
    GETCITYPOS(key);
    GETSTATE(T_CITY.stateno); // a State2 read in between leaves City2's record read last alone
    T_CITY.butcolor = 5;
    UPDATECITY();
    ASSERT_EQ(DWSTATUS, 0);
    char key2[8] = "2*2";
    // This read makes "2*2" the current record, so DELETECITY removes Tempe, and the scan below
    // finds Mesa alone with its new colour 5.
    GETCITYPOS(key2);
    DELETECITY();
    ASSERT_EQ(DWSTATUS, 0);
    GETCITYFIRST();
    EXPECT_STREQ(T_CITY.city, "Mesa");
    EXPECT_EQ(T_CITY.butcolor, 5);
    EXPECT_EQ(GETCITYNEXT(), 0);
    EXPECT_TRUE(BOXES.empty());
}

TEST_F(OrbIoTest, FailedReadClosesTheDatabaseShowsTheBoxThenDestroysTheMainWindow) {
    HWNDMAIN = mainWindow();
    addState(4, "Arizona");
    // Kept apart from HDB so that the wait at the end looks at the window this test started with,
    // whatever the error path does to HDB.
    const HWND server = HDB;
    // No state has number 77. Unlike a miss in GETCITYCITY, this one goes through the error path.
    GETSTATE(77);
    ASSERT_EQ(BOXES.size(), 1u);
    EXPECT_EQ(BOXES[0].text, "IO Error.\nError Code:  " + std::to_string(dbprotocol::ST_NOT_FOUND));
    EXPECT_EQ(BOXES[0].caption, "ORBIS ERROR");
    EXPECT_EQ(BOXES[0].flags, MB_ICONEXCLAMATION | MB_OK);
    EXPECT_EQ(BOXES[0].owner, HWNDMAIN);
    EXPECT_FALSE(BOXES[0].databaseStillServed); // closed before the box
    EXPECT_EQ(DWSTATUS, dbprotocol::ST_NOT_FOUND);
    EXPECT_TRUE(BPROGRAMENDING);
    EXPECT_TRUE(destroyArrives());
    EXPECT_TRUE(waitUntil([&] { return !IsWindow(server); }));

    // The next failed read of the same handler takes the path without a second box.
    char key[8] = "1*1";
    // With the database closed the status is now ST_NO_SERVER, yet the count of boxes stays at 1.
    GETCITYPOS(key);
    EXPECT_EQ(DWSTATUS, dbprotocol::ST_NO_SERVER);
    EXPECT_EQ(BOXES.size(), 1u);
}

// GETCITYNEXT returns 0 both at the end of the records and on a failure. DWSTATUS tells them
// apart: ST_END comes without a box, ST_NO_SERVER with one.
TEST_F(OrbIoTest, ServerFailingInTheMiddleOfAScanIsNotTheEndOfTheRecords) {
    addCity("1*1", "A", 0);
    addCity("2*2", "B", 0);
    GETCITYFIRST();
    ASSERT_EQ(killAll("dbserver"), 1u);
    // The scan goes on only after the server's window is gone, so that the next read meets a dead
    // server and not one still ending.
    ASSERT_TRUE(waitUntil([] { return !IsWindow(HDB); }));
    EXPECT_EQ(GETCITYNEXT(), 0);
    EXPECT_EQ(DWSTATUS, dbprotocol::ST_NO_SERVER);
    ASSERT_EQ(BOXES.size(), 1u);
    EXPECT_EQ(BOXES[0].text, "IO Error.\nError Code:  -1");
    EXPECT_EQ(BOXES[0].owner, 0); // no main window yet
    EXPECT_TRUE(BPROGRAMENDING);
}

// ST_END is silent when GETCITYNEXT meets it, but a first read that finds nothing counts as an
// error.
TEST_F(OrbIoTest, FirstReadOfAnEmptyTypeTakesTheErrorPath) {
    GETSTATEFIRST();
    EXPECT_EQ(DWSTATUS, dbprotocol::ST_END);
    ASSERT_EQ(BOXES.size(), 1u);
    EXPECT_EQ(BOXES[0].text, "IO Error.\nError Code:  " + std::to_string(dbprotocol::ST_END));
}

TEST_F(OrbIoTest, ErrorBoxShowsTheStatusInSignedDecimal) {
    const struct {
        LONG status;
        const char* text;
        const char* want;
    } cases[] = {
        {-4, "IO Error.", "IO Error.\nError Code:  -4"},
        {196605, "Error Opening Database.\nCheck installation instructions.",
         "Error Opening Database.\nCheck installation instructions.\nError Code:  196605"},
        {12, "IO Error.", "IO Error.\nError Code:  12"},
        {static_cast<LONG>(0x80000000u), "X", "X\nError Code:  -2147483648"},
    };
    const HWND server = HDB;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.want);
        BOXES.clear();
        // ORBISERR is given only the text and takes the number from DWSTATUS, so the status must
        // be set before the call. Called directly like this, it shows a box for each case, though
        // the first call has already closed the database.
        DWSTATUS = c.status;
        ORBISERR(c.text);
        ASSERT_EQ(BOXES.size(), 1u);
        EXPECT_EQ(BOXES[0].text, c.want);
        EXPECT_EQ(BOXES[0].caption, "ORBIS ERROR");
        EXPECT_EQ(BOXES[0].owner, 0);
    }
    // The first box closed the database, which ends the server.
    EXPECT_TRUE(waitUntil([&] { return !IsWindow(server); }));
}

} // namespace
