// SPDX-License-Identifier: GPL-3.0-or-later
// The database client against the real dbserver, started by the real DBOPEN in this test's session.
#include "dbclient/DbTalk.h"
#include "dbprotocol/Protocol.h"
#include "dbprotocol/Status.h"
#include "tests/db/Harness.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

using namespace dbtest;

namespace {

constexpr INT16 CITY = 911;
using CityBuf = std::array<char, CITY>;

CityBuf city(const char* pos, const char* name, char junk = 'j') {
    CityBuf r;
    r.fill(junk);
    std::strcpy(r.data(), pos);
    std::strcpy(r.data() + 8, name);
    return r;
}

// Top-level windows of the server's class, whatever their title.
int serverWindows() {
    int n = 0;
    char cls[32];
    for (HWND w = GetWindow(ownerWindow(), GW_HWNDFIRST); w != 0; w = GetWindow(w, GW_HWNDNEXT))
        if (GetClassName(w, cls, sizeof cls) > 0 && std::strcmp(cls, "CDBServerClass") == 0 && IsWindow(w))
            ++n;
    return n;
}

class ClientTest : public testing::Test {
  protected:
    void TearDown() override {
        if (hdb_ && IsWindow(hdb_)) {
            DBCLOSE(hdb_);
            EXPECT_TRUE(waitUntil([&] { return !IsWindow(hdb_); }));
        }
    }

    void open() {
        ASSERT_EQ(DBOPEN(ownerWindow(), db_.directory().c_str(), DICTIONARY_NAME, &hdb_), 0);
        ASSERT_NE(hdb_, 0);
    }

    void add(const char* pos, const char* name) {
        CityBuf r = city(pos, name);
        ASSERT_EQ(XDBRECORDADD(hdb_, "City2", r.data(), CITY), 0);
    }

    LONG getByPos(const char* pos, CityBuf& out) {
        char key[8] = {};
        std::strncpy(key, pos, 7);
        return XDBRECORDGETBYKEY(hdb_, "City2", "pos", out.data(), CITY, key, 8);
    }

    Database db_;
    HWND hdb_ = 0;
};

TEST_F(ClientTest, OpenStartsTheServerAndRecordsGoInAndComeOutInKeyOrder) {
    open();
    // The handle is the started server's own top-level window, titled with the directory and name.
    EXPECT_EQ(GetParent(hdb_), 0);
    EXPECT_NE(GetWindowWord(hdb_, GWW_HINSTANCE), platform::currentInstance());
    EXPECT_EQ(FindWindow("CDBServerClass", db_.serverTitle().c_str()), hdb_);

    add("100*50", "Alpha");
    add("20*300", "Beta");
    add("99*99", "Gamma");
    CityBuf buf{};
    std::vector<std::string> order;
    LONG s = XDBRECORDGETFIRST(hdb_, "City2", "pos", buf.data(), CITY);
    while (s == 0) {
        order.emplace_back(buf.data());
        s = XDBRECORDGETNEXT(hdb_, "City2", "pos", buf.data(), CITY);
    }
    EXPECT_EQ(s, dbprotocol::ST_END);
    EXPECT_EQ(order, (std::vector<std::string>{"100*50", "20*300", "99*99"}));

    ASSERT_EQ(getByPos("20*300", buf), 0);
    EXPECT_STREQ(buf.data() + 8, "Beta");
    CityBuf again{};
    ASSERT_EQ(XDBRECORDGETCURRENT(hdb_, "City2", again.data(), CITY), 0);
    EXPECT_EQ(again, buf);
    std::strcpy(buf.data() + 8, "Beta II");
    ASSERT_EQ(XDBRECORDUPDATE(hdb_, "City2", buf.data(), CITY), 0);
    ASSERT_EQ(DBRECORDDELETE(hdb_, "City2"), dbprotocol::OK);
    EXPECT_EQ(DBRECORDDELETE(hdb_, "City2"), dbprotocol::ST_NO_CURRENT);
    EXPECT_EQ(getByPos("20*300", buf), dbprotocol::ST_NOT_FOUND);
    EXPECT_EQ(DBFLUSH(hdb_), 0);
}

TEST_F(ClientTest, RefusedReadLeavesTheBufferAsItWas) {
    open();
    add("1*1", "One");
    CityBuf buf;
    buf.fill('\x5A');
    EXPECT_EQ(getByPos("2*2", buf), dbprotocol::ST_NOT_FOUND);
    CityBuf same;
    same.fill('\x5A');
    EXPECT_EQ(buf, same);
    // A key value's bytes after the terminator take no part.
    char key[8] = {'1', '*', '1', '\0', 'x', 'y', 'z', 'w'};
    EXPECT_EQ(XDBRECORDGETBYKEY(hdb_, "City2", "pos", buf.data(), CITY, key, 8), 0);
    EXPECT_STREQ(buf.data() + 8, "One");
    EXPECT_EQ(std::string(key, 8), std::string("1*1\0xyzw", 8)); // the key comes back as it went
}

TEST_F(ClientTest, DatabaseAlreadyServedGives12AndStartsNothing) {
    open();
    const int before = serverWindows();
    HWND second = 4242;
    EXPECT_EQ(DBOPEN(ownerWindow(), db_.directory().c_str(), DICTIONARY_NAME, &second), 12);
    EXPECT_EQ(second, 4242);
    EXPECT_EQ(serverWindows(), before);
}

TEST_F(ClientTest, MissingServerProgramGivesStartError2) {
    dbclient::setServerProgram("no-such-dbserver.exe");
    HWND handle = 4242;
    const LONG s = DBOPEN(ownerWindow(), db_.directory().c_str(), DICTIONARY_NAME, &handle);
    dbclient::setServerProgram(nullptr);
    EXPECT_EQ(s, 196605);
    EXPECT_EQ(HIWORD(static_cast<DWORD>(s)), 2);
    EXPECT_EQ(LOWORD(static_cast<DWORD>(s)), 0xFFFD);
    EXPECT_EQ(handle, 4242);
}

TEST_F(ClientTest, OpenWhoseWindowSearchFindsNoneGivesMinusOneAndEndsTheServer) {
    // The search starts from the owner's first window: an owner that is no window (any more) finds none.
    ownerWindow(); // registers the class
    const HWND gone = CreateWindow("DbTestOwner", "gone", WS_OVERLAPPED, 0, 0, 10, 10, 0, 0,
                                   platform::currentInstance(), nullptr);
    ASSERT_NE(gone, 0);
    DestroyWindow(gone);
    HWND handle = 4242;
    EXPECT_EQ(DBOPEN(gone, db_.directory().c_str(), DICTIONARY_NAME, &handle), dbprotocol::ST_NO_SERVER);
    EXPECT_EQ(handle, 0);
    EXPECT_TRUE(waitUntil([] { return pidsOf("dbserver").empty(); }));
    // Nothing serves the database: a proper open succeeds.
    open();
}

// An open made before the caller has a window of its own (the program's early start) finds the
// started server from the session's first top-level window.
TEST_F(ClientTest, OpenWithoutAnOwnerWindowFindsTheStartedServer) {
    ASSERT_EQ(DBOPEN(0, db_.directory().c_str(), DICTIONARY_NAME, &hdb_), 0);
    EXPECT_EQ(FindWindow("CDBServerClass", db_.serverTitle().c_str()), hdb_);
    EXPECT_NE(GetWindowWord(hdb_, GWW_HINSTANCE), platform::currentInstance());
    add("1*1", "One");
    CityBuf buf{};
    EXPECT_EQ(getByPos("1*1", buf), 0);
}

TEST_F(ClientTest, RefusedOpenEndsTheServerAndLeavesTheFilesAlone) {
    const struct {
        const char* what;
        const char* dictionary; // nullptr: none written
        const char* dataFile;   // written beside it when given
        LONG want;
    } cases[] = {
        {"no dictionary", nullptr, nullptr, dbprotocol::ST_NO_DICTIONARY},
        {"malformed dictionary", "record City2 911\nkey pos text 0 8000\n", nullptr,
         dbprotocol::ST_BAD_DICTIONARY},
        {"data file not a database", ORBIS_DICTIONARY, "just some notes, not records\n",
         dbprotocol::ST_NOT_A_DATABASE},
        // The server never makes a data file: a dictionary alone is an installation left incomplete.
        {"dictionary without its data file", ORBIS_DICTIONARY, nullptr, dbprotocol::ST_NO_DATA_FILE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Database db(c.dictionary, Database::DataFile::None);
        if (c.dataFile) {
            std::ofstream out(db.path("orbisdb2.db"), std::ios::binary);
            out << c.dataFile;
        }
        HWND handle = 0;
        EXPECT_EQ(DBOPEN(ownerWindow(), db.directory().c_str(), DICTIONARY_NAME, &handle), c.want);
        ASSERT_NE(handle, 0); // written with the server's window before the answer
        EXPECT_TRUE(waitUntil([&] { return !IsWindow(handle); }));
        if (c.dataFile) {
            std::ifstream in(db.path("orbisdb2.db"), std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.dataFile);
        }
        if (!c.dataFile) {
            // Nothing was written: no data file, no journal beside it.
            std::vector<std::string> files;
            for (const auto& e : std::filesystem::directory_iterator(db.path("")))
                files.push_back(e.path().filename().string());
            EXPECT_EQ(files,
                      c.dictionary ? std::vector<std::string>{DICTIONARY_NAME} : std::vector<std::string>{});
        }
    }
}

TEST_F(ClientTest, ClientStatusesStopTheCallBeforeAnythingIsSent) {
    open();
    CityBuf buf = city("1*1", "X");
    const std::string longRecord(67, 'R');
    const std::string longKey(32, 'k');
    const std::string record66(66, 'R');
    char key[8] = "1*1";
    // -5: a name longer than its field.
    EXPECT_EQ(XDBRECORDADD(hdb_, longRecord.c_str(), buf.data(), CITY), dbprotocol::ST_NAME_TOO_LONG);
    EXPECT_EQ(XDBRECORDGETBYKEY(hdb_, "City2", longKey.c_str(), buf.data(), CITY, key, 8),
              dbprotocol::ST_NAME_TOO_LONG);
    // A name that fills its field exactly is sent, and the server says what it makes of it.
    EXPECT_EQ(XDBRECORDADD(hdb_, record66.c_str(), buf.data(), CITY), dbprotocol::ST_UNKNOWN_RECORD);
    // -2: an operation without a buffer given to XDBCALL.
    EXPECT_EQ(XDBCALL(hdb_, 18, "City2", nullptr, buf.data(), CITY, nullptr, 0), dbprotocol::ST_NO_BUFFER);
    // -4: 32 768 bytes and more cannot be made into a block.
    EXPECT_EQ(XDBRECORDADD(hdb_, "City2", buf.data(), static_cast<INT16>(32768)), dbprotocol::ST_NO_MEMORY);
    // Nothing of the above reached the records.
    CityBuf out{};
    EXPECT_EQ(XDBRECORDGETFIRST(hdb_, "City2", "pos", out.data(), CITY), dbprotocol::ST_END);
}

TEST_F(ClientTest, CallsToNoServerGiveMinusOne) {
    open();
    add("1*1", "One");
    ASSERT_EQ(DBCLOSE(hdb_), 0);
    ASSERT_TRUE(waitUntil([&] { return !IsWindow(hdb_); }));
    CityBuf buf;
    buf.fill('q');
    const CityBuf before = buf;
    EXPECT_EQ(XDBRECORDGETFIRST(hdb_, "City2", "pos", buf.data(), CITY), dbprotocol::ST_NO_SERVER);
    EXPECT_EQ(buf, before);
    EXPECT_EQ(XDBRECORDADD(hdb_, "City2", buf.data(), CITY), dbprotocol::ST_NO_SERVER);
    EXPECT_EQ(DBRECORDDELETE(hdb_, "City2"), dbprotocol::ST_NO_SERVER);
    EXPECT_EQ(DBFLUSH(hdb_), dbprotocol::ST_NO_SERVER);
    EXPECT_EQ(DBCLOSE(hdb_), dbprotocol::ST_NO_SERVER);
    EXPECT_EQ(DBFLUSH(0), dbprotocol::ST_NO_SERVER);

    // After the server was killed outright.
    open();
    ASSERT_EQ(killAll("dbserver"), 1u);
    ASSERT_TRUE(waitUntil([&] { return !IsWindow(hdb_); }));
    EXPECT_EQ(XDBRECORDGETFIRST(hdb_, "City2", "pos", buf.data(), CITY), dbprotocol::ST_NO_SERVER);
    EXPECT_EQ(buf, before);
}

TEST_F(ClientTest, ServerThatStopsAnsweringGivesMinusOneAndLateAnswersGoNowhere) {
    open();
    add("1*1", "One");
    const auto pids = pidsOf("dbserver");
    ASSERT_EQ(pids.size(), 1u);
    ::kill(pids[0], SIGSTOP);
    ::setenv("ORBIS_SEND_TIMEOUT_MS", "300", 1);
    CityBuf buf;
    buf.fill('q');
    const CityBuf before = buf;
    EXPECT_EQ(XDBRECORDGETFIRST(hdb_, "City2", "pos", buf.data(), CITY), dbprotocol::ST_NO_SERVER);
    EXPECT_EQ(buf, before);
    ::unsetenv("ORBIS_SEND_TIMEOUT_MS");
    ::kill(pids[0], SIGCONT);
    // The server then handles the late request; its data block is gone by now, so it is refused and
    // nothing is written. Every later call gets its own answer.
    ASSERT_EQ(getByPos("1*1", buf), 0);
    EXPECT_STREQ(buf.data() + 8, "One");
    EXPECT_EQ(getByPos("2*2", buf), dbprotocol::ST_NOT_FOUND);
    EXPECT_EQ(XDBRECORDGETFIRST(hdb_, "City2", "pos", buf.data(), CITY), 0);
    EXPECT_EQ(XDBRECORDGETNEXT(hdb_, "City2", "pos", buf.data(), CITY), dbprotocol::ST_END);
}

TEST_F(ClientTest, AcknowledgedAddSurvivesAKilledServer) {
    open();
    add("5*5", "Durable");
    ASSERT_EQ(killAll("dbserver"), 1u);
    ASSERT_TRUE(waitUntil([&] { return !IsWindow(hdb_); }));
    // No stale server holds the database: a new open starts a new one.
    open();
    CityBuf buf{};
    ASSERT_EQ(getByPos("5*5", buf), 0);
    EXPECT_STREQ(buf.data() + 8, "Durable");
}

TEST_F(ClientTest, CloseGivesTheServersAnswerAndEndsIt) {
    open();
    const HWND server = hdb_;
    EXPECT_EQ(DBCLOSE(hdb_), 0);
    EXPECT_TRUE(waitUntil([&] { return !IsWindow(server); }));
    // The database can be opened again at once.
    open();
    EXPECT_NE(hdb_, 0);
}

} // namespace
