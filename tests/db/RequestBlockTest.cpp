// SPDX-License-Identifier: GPL-3.0-or-later
// The request blocks DBCALL and XDBCALL send, as a stand-in server window of this program receives
// them: real shared blocks, the real call frame, a window procedure that records what arrived.
#include "dbclient/DbTalk.h"
#include "dbprotocol/Protocol.h"
#include "tests/db/Harness.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

struct Received {
    UINT message = 0;
    dbprotocol::Request req;
    std::string name1, name2;
    HGLOBAL dataBlock = 0, keyBlock = 0;
    DWORD dataSize = 0, keySize = 0;
    std::vector<std::uint8_t> data, key;
};

std::vector<Received> RECEIVED;
LONG ANSWER = 0;
bool WRITE_RECORD = true;

std::vector<std::uint8_t> contents(HGLOBAL h) {
    const auto* p = static_cast<const std::uint8_t*>(GlobalLock(h));
    if (!p)
        return {};
    std::vector<std::uint8_t> v(p, p + GlobalSize(h));
    GlobalUnlock(h);
    return v;
}

LRESULT SPYPROC(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m < WM_REGISTERED_FIRST)
        return DefWindowProc(w, m, wp, lp);
    Received r;
    r.message = m;
    const auto* b = static_cast<const std::uint8_t*>(GlobalLock(wp));
    if (b && GlobalSize(wp) == dbprotocol::request::SIZE) {
        const auto d =
            dbprotocol::decodeRequest(std::span<const std::uint8_t, dbprotocol::request::SIZE>(b, 105));
        r.req = d.req;
        r.name1 = std::string(d.req.name1);
        r.name2 = std::string(d.req.name2);
        GlobalUnlock(wp);
    }
    r.dataBlock = r.req.dataBlock;
    r.keyBlock = r.req.keyBlock;
    r.dataSize = GlobalSize(r.dataBlock);
    r.keySize = GlobalSize(r.keyBlock);
    r.data = contents(r.dataBlock);
    r.key = contents(r.keyBlock);
    if (WRITE_RECORD && r.dataSize > 0) {
        std::memset(GlobalLock(r.dataBlock), 'S', r.dataSize);
        GlobalUnlock(r.dataBlock);
    }
    GlobalFree(wp); // the request block is the server's once sent
    RECEIVED.push_back(r);
    return ANSWER;
}

class RequestBlockTest : public testing::Test {
  protected:
    void SetUp() override {
        static HWND spy = [] {
            WNDCLASS wc{};
            wc.lpfnWndProc = SPYPROC;
            wc.hInstance = platform::currentInstance();
            wc.lpszClassName = "DbTestSpy";
            RegisterClass(&wc);
            return CreateWindow("DbTestSpy", "spy", WS_OVERLAPPED, 0, 0, 1, 1, 0, 0,
                                platform::currentInstance(), nullptr);
        }();
        spy_ = spy;
        RECEIVED.clear();
        ANSWER = 0;
        WRITE_RECORD = true;
    }
    HWND spy_ = 0;
};

TEST_F(RequestBlockTest, GetByKeySendsBothBlocksAndCopiesThemBack) {
    std::vector<char> record(911, 'r');
    char key[8] = {'1', '2', '*', '3', '\0', 'j', 'u', 'k'};
    ASSERT_EQ(XDBRECORDGETBYKEY(spy_, "City2", "pos", record.data(), 911, key, 8), 0);
    ASSERT_EQ(RECEIVED.size(), 1u);
    const Received& r = RECEIVED[0];
    EXPECT_EQ(r.message, RegisterWindowMessage("CDBW"));
    EXPECT_EQ(r.req.operation, 14);
    EXPECT_EQ(r.name1, "City2");
    EXPECT_EQ(r.name2, "pos");
    EXPECT_EQ(r.dataSize, 911u);
    EXPECT_EQ(r.keySize, 8u);
    EXPECT_EQ(r.data, std::vector<std::uint8_t>(911, 'r'));
    EXPECT_EQ(std::memcmp(r.key.data(), key, 8), 0);
    // What the server wrote comes back; the key block comes back as it was (the server wrote 'S' to
    // the data block only); both blocks are released.
    EXPECT_EQ(record, std::vector<char>(911, 'S'));
    EXPECT_EQ(std::string(key, 8), std::string("12*3\0juk", 8));
    EXPECT_EQ(GlobalSize(r.dataBlock), 0u);
    EXPECT_EQ(GlobalSize(r.keyBlock), 0u);
}

TEST_F(RequestBlockTest, EachKindFillsItsFieldsOnly) {
    std::vector<char> buf(276, 'b');
    ASSERT_EQ(XDBRECORDADD(spy_, "State2", buf.data(), 276), 0);
    ASSERT_EQ(XDBRECORDGETCURRENT(spy_, "State2", buf.data(), 276), 0);
    ASSERT_EQ(DBRECORDDELETE(spy_, "State2"), 0);
    ASSERT_EQ(DBRECORDFINDNEXT(spy_, "City2", "city"), 0);
    ASSERT_EQ(DBFLUSH(spy_), 0);
    ASSERT_EQ(RECEIVED.size(), 5u);
    // add: kind 4, record and data block
    EXPECT_EQ(RECEIVED[0].req.operation, 16);
    EXPECT_EQ(RECEIVED[0].name1, "State2");
    EXPECT_EQ(RECEIVED[0].name2, "");
    EXPECT_EQ(RECEIVED[0].dataSize, 276u);
    EXPECT_EQ(RECEIVED[0].keyBlock, 0);
    // get current: an empty second name
    EXPECT_EQ(RECEIVED[1].req.operation, 15);
    EXPECT_EQ(RECEIVED[1].name2, "");
    EXPECT_NE(RECEIVED[1].dataBlock, 0);
    // delete: kind 2, the record type only
    EXPECT_EQ(RECEIVED[2].req.operation, 18);
    EXPECT_EQ(RECEIVED[2].name1, "State2");
    EXPECT_EQ(RECEIVED[2].dataBlock, 0);
    // find next: kind 3, both names, no block
    EXPECT_EQ(RECEIVED[3].name2, "city");
    EXPECT_EQ(RECEIVED[3].dataBlock, 0);
    // flush: kind 1, nothing but the number
    EXPECT_EQ(RECEIVED[4].req.operation, 2);
    EXPECT_EQ(RECEIVED[4].name1, "");
    // Every call sends the one registered number.
    for (const Received& r : RECEIVED)
        EXPECT_EQ(r.message, RECEIVED[0].message);
}

TEST_F(RequestBlockTest, ServersStatusIsPassedOnAndAnUntouchedBlockGivesItBack) {
    ANSWER = 4711;
    WRITE_RECORD = false;
    std::vector<char> buf(911, 'k');
    EXPECT_EQ(XDBRECORDGETNEXT(spy_, "City2", "pos", buf.data(), 911), 4711);
    EXPECT_EQ(buf, std::vector<char>(911, 'k'));
    ANSWER = -3; // any value is the server's to give
    EXPECT_EQ(DBRECORDDELETE(spy_, "City2"), -3);
}

TEST_F(RequestBlockTest, RefusedCallsSendNothing) {
    std::vector<char> buf(911, 'z');
    const std::string name67(67, 'n');
    char key[8] = "1*1";
    EXPECT_EQ(XDBRECORDADD(spy_, name67.c_str(), buf.data(), 911), -5);
    EXPECT_EQ(DBRECORDFINDFIRST(spy_, "City2", std::string(32, 'k').c_str()), -5);
    EXPECT_EQ(XDBCALL(spy_, 1, nullptr, nullptr, buf.data(), 911, nullptr, 0), -2);
    EXPECT_EQ(XDBCALL(spy_, 5, "City2", "pos", buf.data(), 911, nullptr, 0), -2);
    EXPECT_EQ(XDBRECORDGETBYKEY(spy_, "City2", "pos", buf.data(), static_cast<INT16>(40000), key, 8), -4);
    EXPECT_EQ(XDBRECORDGETBYKEY(spy_, "City2", "pos", buf.data(), 911, key, 0), -4);
    EXPECT_TRUE(RECEIVED.empty());
    EXPECT_EQ(buf, std::vector<char>(911, 'z'));
    // Names of the longest length the fields hold go through.
    EXPECT_EQ(XDBRECORDADD(spy_, std::string(66, 'n').c_str(), buf.data(), 911), 0);
    EXPECT_EQ(DBRECORDFINDFIRST(spy_, "City2", std::string(31, 'k').c_str()), 0);
    EXPECT_EQ(RECEIVED.size(), 2u);
}

TEST_F(RequestBlockTest, NoWindowGivesMinusOne) {
    std::vector<char> buf(911, 'z');
    EXPECT_EQ(XDBRECORDADD(0, "City2", buf.data(), 911), -1);
    EXPECT_EQ(DBFLUSH(0xFFF0), -1);
    EXPECT_TRUE(RECEIVED.empty());
}

} // namespace
