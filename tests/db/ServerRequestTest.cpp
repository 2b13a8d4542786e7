// SPDX-License-Identifier: GPL-3.0-or-later
// Request blocks as the real server receives them: malformed ones refused while it goes on serving,
// a second open refused, and the server ending with the program that opened its database.
#include "dbclient/DbTalk.h"
#include "dbprotocol/Protocol.h"
#include "dbprotocol/Status.h"
#include "tests/db/Harness.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

using namespace dbtest;

namespace {

using Block = std::array<std::uint8_t, dbprotocol::request::SIZE>;

// Gives back an unlocked block with every requested byte set to fill. The caller owns it and has
// to free it.
HGLOBAL shared(std::size_t size, std::uint8_t fill) {
    const HGLOBAL h = GlobalAlloc(GMEM_DDESHARE | GMEM_MOVEABLE, static_cast<DWORD>(size));
    std::memset(GlobalLock(h), fill, size);
    GlobalUnlock(h);
    return h;
}

// Takes a copy of the whole block, as long as GlobalSize says, so the result stays valid after the
// unlock and can be compared with a later copy of the same handle.
std::vector<std::uint8_t> bytesOf(HGLOBAL h) {
    const auto* p = static_cast<const std::uint8_t*>(GlobalLock(h));
    std::vector<std::uint8_t> out(p, p + GlobalSize(h));
    GlobalUnlock(h);
    return out;
}

// A request block written byte for byte, so that it may break every rule.
HGLOBAL requestBlock(int op, const std::string& name1, const std::string& name2, HGLOBAL data, HGLOBAL key,
                     std::size_t size = dbprotocol::request::SIZE) {
    const HGLOBAL h = GlobalAlloc(GMEM_DDESHARE | GMEM_MOVEABLE | GMEM_ZEROINIT, static_cast<DWORD>(size));
    auto* b = static_cast<std::uint8_t*>(GlobalLock(h));
    // The last field ends at offset 104, so a block below the full size is left all zero; writing
    // the fields would run past its end.
    if (size >= dbprotocol::request::SIZE) {
        b[0] = static_cast<std::uint8_t>(op & 0xFF);
        b[1] = static_cast<std::uint8_t>((op >> 8) & 0xFF);
        std::memcpy(b + 2, name1.data(), std::min<std::size_t>(name1.size(), 67));
        std::memcpy(b + 69, name2.data(), std::min<std::size_t>(name2.size(), 32));
        // Handles travel as 16 bits, low byte first.
        b[101] = static_cast<std::uint8_t>(data & 0xFF);
        b[102] = static_cast<std::uint8_t>(data >> 8);
        b[103] = static_cast<std::uint8_t>(key & 0xFF);
        b[104] = static_cast<std::uint8_t>(key >> 8);
    }
    GlobalUnlock(h);
    return h;
}

// Each test gets its own database with a running server and one City2 record, 7*7 Seven, which
// stillServing later looks for. Requests go to the server window directly through send.
class ServerRequestTest : public testing::Test {
  protected:
    void SetUp() override {
        // A fatal failure here skips the test body but not TearDown, which then finds hdb_ still 0
        // and closes nothing.
        ASSERT_EQ(DBOPEN(ownerWindow(), db_.directory().c_str(), DICTIONARY_NAME, &hdb_), 0);
        // Registering the same string gives the same message number in every program, which is how
        // a message sent from here can match the server's.
        cdbw_ = RegisterWindowMessage("CDBW");
        std::array<char, 911> rec;
        // Filled before the strings go in: pos takes bytes 0 to 3 with its zero, the name starts
        // at offset 8, and the rest stays 'r'.
        rec.fill('r');
        std::strcpy(rec.data(), "7*7");
        std::strcpy(rec.data() + 8, "Seven");
        ASSERT_EQ(XDBRECORDADD(hdb_, "City2", rec.data(), 911), 0);
    }
    void TearDown() override {
        if (IsWindow(hdb_)) {
            DBCLOSE(hdb_);
            // Wait for the window to go, because db_ is destroyed right after TearDown.
            EXPECT_TRUE(waitUntil([&] { return !IsWindow(hdb_); }));
        }
    }

    // Goes round the DB... and XDB... calls, so the server sees the block exactly as the test
    // built it. The result is the server's status.
    LONG send(HGLOBAL request) { return static_cast<LONG>(SendMessage(hdb_, cdbw_, request, 0)); }

    // The one record is still there and still read by key.
    void stillServing() {
        std::array<char, 911> rec{};
        char key[8] = "7*7";
        ASSERT_EQ(XDBRECORDGETBYKEY(hdb_, "City2", "pos", rec.data(), 911, key, 8), 0);
        EXPECT_STREQ(rec.data() + 8, "Seven");
        ASSERT_EQ(XDBRECORDGETFIRST(hdb_, "City2", "pos", rec.data(), 911), 0);
        // ST_END straight after the first record proves there is exactly one, so a refused add
        // that was stored after all would show up here.
        EXPECT_EQ(XDBRECORDGETNEXT(hdb_, "City2", "pos", rec.data(), 911), dbprotocol::ST_END);
    }

    Database db_;
    HWND hdb_ = 0;
    UINT cdbw_ = 0;
};

TEST_F(ServerRequestTest, MalformedRequestsAreRefusedAndChangeNothing) {
    // Handles that were once valid but whose blocks are gone. They must not be locked or freed
    // again, hence the FREED tests in the loop.
    const HGLOBAL stale = shared(911, 0);
    GlobalFree(stale);
    const HGLOBAL staleKey = shared(8, 0);
    GlobalFree(staleKey);
    const std::string long67(67, 'C');
    const std::string long32(32, 'p');
    struct Case {
        const char* what;
        int op;
        std::string name1, name2;
        std::size_t dataSize; // 0: no block; SIZE_MAX: a freed one
        std::size_t keySize;
        LONG want;
    };
    constexpr std::size_t FREED = SIZE_MAX;
    // Sizes sit below what the operation needs, such as 910 for an add that takes 911. The read
    // with 500 bytes shows that a block meant to receive a record is measured too.
    const Case cases[] = {
        {"operation 30", 30, "City2", "pos", 911, 8, dbprotocol::ST_BAD_OPERATION},
        {"operation -7", -7, "City2", "pos", 911, 8, dbprotocol::ST_BAD_OPERATION},
        {"unterminated record type", 16, long67, "", 911, 0, dbprotocol::ST_NAME_UNTERMINATED},
        {"unterminated key", 14, "City2", long32, 911, 8, dbprotocol::ST_NAME_UNTERMINATED},
        {"unknown record type", 16, "Town2", "", 911, 0, dbprotocol::ST_UNKNOWN_RECORD},
        {"unknown key", 10, "City2", "county", 911, 0, dbprotocol::ST_UNKNOWN_KEY},
        {"no data block", 16, "City2", "", 0, 0, dbprotocol::ST_BAD_DATA_BLOCK},
        {"freed data block", 16, "City2", "", FREED, 0, dbprotocol::ST_BAD_DATA_BLOCK},
        {"undersized add", 16, "City2", "", 910, 0, dbprotocol::ST_BAD_DATA_BLOCK},
        {"undersized update", 17, "City2", "", 276, 0, dbprotocol::ST_BAD_DATA_BLOCK},
        {"undersized read", 10, "City2", "pos", 500, 0, dbprotocol::ST_BAD_DATA_BLOCK},
        {"undersized key block", 14, "City2", "city", 911, 19, dbprotocol::ST_BAD_KEY_BLOCK},
        {"freed key block", 14, "City2", "pos", 911, FREED, dbprotocol::ST_BAD_KEY_BLOCK},
        {"unsupported find by key", 9, "City2", "pos", 911, 0, dbprotocol::ST_NOT_SUPPORTED},
        {"set operation", 23, "CityState", "State2", 911, 0, dbprotocol::ST_NO_SETS},
        {"second open", 0, db_.directory(), DICTIONARY_NAME, 0, 0, dbprotocol::ST_ALREADY_OPEN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Three cases: the freed handle, a new block of the given size, or no block at all. The
        // 0xEE fill makes a write by the server visible when the bytes are compared.
        const HGLOBAL data = c.dataSize == FREED ? stale : c.dataSize ? shared(c.dataSize, 0xEE) : HGLOBAL{0};
        const HGLOBAL key = c.keySize == FREED ? staleKey : c.keySize ? shared(c.keySize, 0) : HGLOBAL{0};
        if (key && c.keySize != FREED) {
            // Four bytes include the terminating zero; the rest of the key block is already zero.
            std::memcpy(GlobalLock(key), "7*7", 4);
            GlobalUnlock(key);
        }
        const HGLOBAL request = requestBlock(c.op, c.name1, c.name2, data, key);
        const std::vector<std::uint8_t> dataBefore =
            data && c.dataSize != FREED ? bytesOf(data) : std::vector<std::uint8_t>{};
        // Not an ASSERT: a wrong status must still let the blocks be freed and the other rows run.
        EXPECT_EQ(send(request), c.want);
        // The server wrote nothing into the blocks it refused and freed the request block.
        if (data && c.dataSize != FREED) {
            EXPECT_EQ(bytesOf(data), dataBefore);
        }
        // GlobalSize gives 0 for a handle that no longer names a block. The request block
        // therefore belongs to the server once sent, while the data and key blocks stay with the
        // sender, who frees them below.
        EXPECT_EQ(GlobalSize(request), 0u);
        if (data && c.dataSize != FREED)
            GlobalFree(data);
        if (key && c.keySize != FREED)
            GlobalFree(key);
        stillServing();
    }
}

TEST_F(ServerRequestTest, StaleOrShortRequestBlockIsRefused) {
    const HGLOBAL freed = requestBlock(14, "City2", "pos", 0, 0);
    GlobalFree(freed);
    EXPECT_EQ(send(freed), dbprotocol::ST_BAD_REQUEST_BLOCK);
    EXPECT_EQ(send(0), dbprotocol::ST_BAD_REQUEST_BLOCK);
    // One byte short: the high byte of the key handle would lie at offset 104.
    const HGLOBAL shortBlock = requestBlock(14, "", "", 0, 0, 104);
    EXPECT_EQ(send(shortBlock), dbprotocol::ST_BAD_REQUEST_BLOCK);
    // Unlike the full-sized requests above, this one is freed by the test.
    GlobalFree(shortBlock);
    stillServing();
}

TEST(ServerLifetime, ServerEndsWhenTheProgramThatOpenedItEnds) {
    Database db;
    // A small program of ours opens the database and then only waits for messages.
    const std::string dir = db.directory();
    // LOADPARMS takes a writable, zero-terminated command line, so the path is copied.
    std::vector<char> cmd(dir.begin(), dir.end());
    cmd.push_back('\0');
    // The first word has to be 2; the second is the show command.
    const WORD show[2] = {2, static_cast<WORD>(SW_HIDE)};
    LOADPARMS parms{0, cmd.data(), show, nullptr};
    const HINSTANCE opener = LoadModule("db_test_opener", &parms);
    // LoadModule reports errors as values below 32.
    ASSERT_GE(opener, 32);
    HWND server = 0;
    ASSERT_TRUE(
        waitUntil([&] { return (server = FindWindow("CDBServerClass", db.serverTitle().c_str())) != 0; }));
    // A count of exactly one also shows that no opener was left running from another test.
    ASSERT_EQ(killAll("db_test_opener"), 1u);
    EXPECT_TRUE(waitUntil([&] { return !IsWindow(server); }));
    // Checked apart from the window, which can be gone while the process is still ending.
    EXPECT_TRUE(waitUntil([&] { return pidsOf("dbserver").empty(); }));
}

// A server whose starter ends before it has sent the open does not wait for one for ever.
TEST(ServerLifetime, ServerThatNothingOpenedEndsWithTheProgramThatStartedIt) {
    char cmd[] = "start-only";
    const WORD show[2] = {2, static_cast<WORD>(SW_HIDE)};
    LOADPARMS parms{0, cmd, show, nullptr};
    ASSERT_GE(LoadModule("db_test_opener", &parms), 32);
    HWND server = 0;
    // With no database opened, the server window is found under its idle title instead of one made
    // from a database.
    ASSERT_TRUE(waitUntil(
        [&] { return (server = FindWindow("CDBServerClass", std::string(dbprotocol::SERVER_IDLE_TITLE).c_str())) != 0; }));
    ASSERT_EQ(killAll("db_test_opener"), 1u);
    EXPECT_TRUE(waitUntil([&] { return !IsWindow(server); }));
    EXPECT_TRUE(waitUntil([&] { return pidsOf("dbserver").empty(); }));
}

} // namespace
