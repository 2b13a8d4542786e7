// SPDX-License-Identifier: GPL-3.0-or-later
// The server on a disk that is slow (a commit that takes longer than the client's send limit) and on
// one that is full (no file may grow).
#include "dbclient/DbTalk.h"
#include "dbprotocol/Protocol.h"
#include "dbprotocol/Status.h"
#include "tests/db/Harness.h"

#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <cstring>
#include <fstream>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>

using namespace dbtest;

namespace {

constexpr INT16 CITY = 911;
using CityBuf = std::array<char, CITY>;

CityBuf city(const char* pos, const char* name, char fill) {
    CityBuf r;
    r.fill(fill);
    std::strcpy(r.data(), pos);
    std::strcpy(r.data() + 8, name);
    return r;
}

LONG getByPos(HWND hdb, const char* pos, CityBuf& out) {
    char key[8] = {};
    std::memcpy(key, pos, std::min<std::size_t>(std::strlen(pos), 7));
    return XDBRECORDGETBYKEY(hdb, "City2", "pos", out.data(), CITY, key, 8);
}

// Blocks of the size of a record, filled with one byte, as a busy client would be making while its
// earlier call is still in the server's hands.
std::vector<HGLOBAL> scribble(int count, char fill) {
    std::vector<HGLOBAL> out;
    for (int i = 0; i < count; ++i) {
        const HGLOBAL h = GlobalAlloc(GMEM_DDESHARE | GMEM_MOVEABLE, CITY);
        std::memset(GlobalLock(h), fill, CITY);
        GlobalUnlock(h);
        out.push_back(h);
    }
    return out;
}

// A server whose every commit takes 1.5 s, past the 300 ms send limit the tests then set (with no
// margin past it: the caller gives up while the server is still in its commit).
class SlowDisk : public testing::Test {
  protected:
    void SetUp() override {
        ::setenv("ORBIS_DBSERVER_COMMIT_STALL_MS", "1500", 1);
        const LONG opened = DBOPEN(ownerWindow(), db_.directory().c_str(), DICTIONARY_NAME, &hdb_);
        ::unsetenv("ORBIS_DBSERVER_COMMIT_STALL_MS");
        ASSERT_EQ(opened, 0);
    }
    void TearDown() override {
        shortLimit(false);
        DBCLOSE(hdb_);
        EXPECT_TRUE(waitUntil([&] { return !IsWindow(hdb_); }));
    }
    static void shortLimit(bool on) {
        if (on) {
            ::setenv("ORBIS_SEND_TIMEOUT_MS", "300", 1);
            ::setenv("ORBIS_SEND_MARGIN_MS", "0", 1);
        } else {
            ::unsetenv("ORBIS_SEND_TIMEOUT_MS");
            ::unsetenv("ORBIS_SEND_MARGIN_MS");
        }
    }
    // Whether the database holds no city at all.
    bool noCities() {
        CityBuf got{};
        return XDBRECORDGETFIRST(hdb_, "City2", "pos", got.data(), CITY) == dbprotocol::ST_END;
    }
    Database db_;
    HWND hdb_ = 0;
};

// The caller of a DB... function owns its data block and frees it when the call has failed. The server,
// still in its commit, finds the caller's deadline passed and makes no change: neither the record as
// it was given nor whatever the freed memory holds by then.
TEST_F(SlowDisk, AnAddTimedOutInASlowCommitIsNotMade) {
    const CityBuf alpha = city("1*1", "Alpha", 'a');
    const HGLOBAL data = GlobalAlloc(GMEM_DDESHARE | GMEM_MOVEABLE, CITY);
    std::memcpy(GlobalLock(data), alpha.data(), CITY);
    GlobalUnlock(data);
    shortLimit(true);
    EXPECT_EQ(DBRECORDADD(hdb_, "City2", data), dbprotocol::ST_NO_SERVER);
    shortLimit(false);
    GlobalFree(data);
    const std::vector<HGLOBAL> others = scribble(16, 'B');
    CityBuf got{};
    EXPECT_EQ(getByPos(hdb_, "1*1", got), dbprotocol::ST_NOT_FOUND);
    EXPECT_TRUE(noCities());
    for (HGLOBAL h : others)
        GlobalFree(h);
}

// Calls through the XDB... functions that time out while the server sits in a slow commit: their
// blocks are not given to anything else meanwhile, and are released once the server answers again.
// Neither late add is made.
TEST_F(SlowDisk, TheBlocksOfACallThatTimedOutAreKeptUntilTheServerAnswers) {
    const HWND hdb = hdb_;

    shortLimit(true);
    CityBuf alpha = city("1*1", "Alpha", 'a');
    EXPECT_EQ(XDBRECORDADD(hdb, "City2", alpha.data(), CITY), dbprotocol::ST_NO_SERVER);
    std::vector<HGLOBAL> others = scribble(8, 'B');
    // A second call waits behind the slow one and times out too.
    CityBuf gamma = city("3*3", "Gamma", 'c');
    EXPECT_EQ(XDBRECORDADD(hdb, "City2", gamma.data(), CITY), dbprotocol::ST_NO_SERVER);
    const std::vector<HGLOBAL> more = scribble(8, 'D');
    others.insert(others.end(), more.begin(), more.end());
    EXPECT_EQ(dbclient::heldBlocks(), 2u) << "the data blocks of both calls are kept for the server";
    shortLimit(false);

    // The next call is answered once the server is through with both adds, each refused as late.
    CityBuf got{};
    EXPECT_EQ(getByPos(hdb, "1*1", got), dbprotocol::ST_NOT_FOUND);
    EXPECT_EQ(getByPos(hdb, "3*3", got), dbprotocol::ST_NOT_FOUND);
    EXPECT_EQ(dbclient::heldBlocks(), 0u) << "released once the server answered";
    EXPECT_TRUE(noCities());
    for (HGLOBAL h : others)
        GlobalFree(h);
}

// A slow commit that ends before the caller's deadline is made and acknowledged.
TEST_F(SlowDisk, ASlowCommitWithinTheLimitIsMade) {
    ::setenv("ORBIS_SEND_TIMEOUT_MS", "4000", 1);
    CityBuf alpha = city("1*1", "Alpha", 'a');
    EXPECT_EQ(XDBRECORDADD(hdb_, "City2", alpha.data(), CITY), 0);
    ::unsetenv("ORBIS_SEND_TIMEOUT_MS");
    CityBuf got{};
    ASSERT_EQ(getByPos(hdb_, "1*1", got), 0);
    EXPECT_EQ(got, alpha);
}

// A file system with no room: the server, which inherits a limit of 0 bytes on any file's growth,
// can make no new file and write nothing. It opens the database all the same, reads it, and refuses
// a change with the storage status without losing what is there.
TEST(FullDisk, TheDatabaseStillOpensAndReads) {
    Database db;
    HWND hdb = 0;
    ASSERT_EQ(DBOPEN(ownerWindow(), db.directory().c_str(), DICTIONARY_NAME, &hdb), 0);
    CityBuf one = city("1*1", "One", 'o');
    ASSERT_EQ(XDBRECORDADD(hdb, "City2", one.data(), CITY), 0);
    ASSERT_EQ(DBCLOSE(hdb), 0);
    ASSERT_TRUE(waitUntil([&] { return !IsWindow(hdb); }));
    ASSERT_FALSE(std::filesystem::exists(db.path("orbisdb2.db-shm")));

    // The limit is inherited by the started server; past it a write fails as on a full disk.
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit full = old;
    full.rlim_cur = 0;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &full), 0);
    const LONG opened = DBOPEN(ownerWindow(), db.directory().c_str(), DICTIONARY_NAME, &hdb);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldSignal);
    ASSERT_EQ(opened, 0);

    CityBuf got{};
    ASSERT_EQ(getByPos(hdb, "1*1", got), 0);
    EXPECT_EQ(got, one);
    CityBuf two = city("2*2", "Two", 't');
    EXPECT_EQ(XDBRECORDADD(hdb, "City2", two.data(), CITY), dbprotocol::ST_STORAGE);
    EXPECT_EQ(getByPos(hdb, "2*2", got), dbprotocol::ST_NOT_FOUND);
    ASSERT_EQ(getByPos(hdb, "1*1", got), 0);
    EXPECT_EQ(got, one);
    DBCLOSE(hdb);
    EXPECT_TRUE(waitUntil([&] { return !IsWindow(hdb); }));
}

// The same on a real file system with no room left: a small tmpfs, filled up, in a mount namespace of
// this test's own (which needs root; without it, the limit above stands in for the full disk).
TEST(FullDisk, OnARealFullFileSystemTheDatabaseStillOpensAndReads) {
    if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        GTEST_SKIP() << "no mount namespace of this test's own (it needs root)";
    Database made;
    HWND hdb = 0;
    ASSERT_EQ(DBOPEN(ownerWindow(), made.directory().c_str(), DICTIONARY_NAME, &hdb), 0);
    CityBuf one = city("1*1", "One", 'o');
    ASSERT_EQ(XDBRECORDADD(hdb, "City2", one.data(), CITY), 0);
    ASSERT_EQ(DBCLOSE(hdb), 0);
    ASSERT_TRUE(waitUntil([&] { return !IsWindow(hdb); }));

    Database full(nullptr, Database::DataFile::None);
    const std::filesystem::path dir = full.path("");
    ASSERT_EQ(::mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=512k,mode=0700"), 0);
    for (const char* f : {DICTIONARY_NAME, DATA_FILE_NAME})
        std::filesystem::copy_file(made.path(f), dir / f);
    {
        std::ofstream filler(dir / "filler", std::ios::binary);
        const std::string chunk(4096, 'f');
        while (filler.write(chunk.data(), chunk.size()) && filler.flush())
            ;
    }
    EXPECT_EQ(::mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT, "size=512k,nr_inodes=8"), 0);

    const LONG opened = DBOPEN(ownerWindow(), full.directory().c_str(), DICTIONARY_NAME, &hdb);
    EXPECT_EQ(opened, 0);
    if (opened == 0) {
        CityBuf got{};
        ASSERT_EQ(getByPos(hdb, "1*1", got), 0);
        EXPECT_EQ(got, one);
        CityBuf two = city("2*2", "Two", 't');
        EXPECT_EQ(XDBRECORDADD(hdb, "City2", two.data(), CITY), dbprotocol::ST_STORAGE);
        ASSERT_EQ(getByPos(hdb, "1*1", got), 0);
        EXPECT_EQ(got, one);
        DBCLOSE(hdb);
        EXPECT_TRUE(waitUntil([&] { return !IsWindow(hdb); }));
    }
    ::umount2(dir.c_str(), MNT_DETACH);
}

} // namespace
