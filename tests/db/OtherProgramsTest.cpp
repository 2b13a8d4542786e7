// SPDX-License-Identifier: GPL-3.0-or-later
// The server serves the program that opened its database and no other: another program of the same
// user that names the opener's blocks, sends requests of its own or claims to be the opener changes
// nothing and reads nothing; and a block of another program named by the opener is refused too.
// Beside it, dictionaries that are no regular file (a FIFO, a device) are refused at once.
#include "dbclient/DbTalk.h"
#include "dbprotocol/Protocol.h"
#include "dbprotocol/Status.h"
#include "tests/db/Harness.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <sstream>
#include <sys/stat.h>

using namespace dbtest;

namespace {

constexpr INT16 CITY = 911;
using CityBuf = std::array<char, CITY>;

HGLOBAL block(std::size_t size, std::uint8_t fill) {
    const HGLOBAL h = GlobalAlloc(GMEM_DDESHARE | GMEM_MOVEABLE, static_cast<DWORD>(size));
    std::memset(GlobalLock(h), fill, size);
    GlobalUnlock(h);
    return h;
}

std::vector<std::uint8_t> bytesOf(HGLOBAL h) {
    const auto* p = static_cast<const std::uint8_t*>(GlobalLock(h));
    if (!p)
        return {};
    std::vector<std::uint8_t> out(p, p + GlobalSize(h));
    GlobalUnlock(h);
    return out;
}

HGLOBAL request(dbprotocol::Op op, const char* name1, const char* name2, HGLOBAL data, HGLOBAL key) {
    HGLOBAL h = 0;
    EXPECT_EQ(DBBUILDREQUEST(&h, static_cast<INT16>(op), name1, name2, data, key), 0);
    return h;
}

LONG getByPos(HWND hdb, const char* pos, CityBuf& out) {
    char key[8] = {};
    std::memcpy(key, pos, std::min<std::size_t>(std::strlen(pos), 7));
    return XDBRECORDGETBYKEY(hdb, "City2", "pos", out.data(), CITY, key, 8);
}

TEST(OtherPrograms, AreNotServedAndTheirOwnBlocksAreNotTheOpenersToName) {
    Database db;
    HWND hdb = 0;
    ASSERT_EQ(DBOPEN(ownerWindow(), db.directory().c_str(), DICTIONARY_NAME, &hdb), 0);
    CityBuf seven;
    seven.fill('s');
    std::strcpy(seven.data(), "7*7");
    std::strcpy(seven.data() + 8, "Seven");
    ASSERT_EQ(XDBRECORDADD(hdb, "City2", seven.data(), CITY), 0);
    CityBuf two = seven;
    std::strcpy(two.data(), "2*2");
    ASSERT_EQ(XDBRECORDADD(hdb, "City2", two.data(), CITY), 0);
    // The opener stands at the start of a scan and has Seven as its currency.
    CityBuf buf{};
    ASSERT_EQ(XDBRECORDGETFIRST(hdb, "City2", "pos", buf.data(), CITY), 0);
    ASSERT_STREQ(buf.data(), "2*2");
    ASSERT_EQ(getByPos(hdb, "7*7", buf), 0);

    // Blocks of the opener's that the other program names: a delete request, a data block, and an
    // add request of the opener's own that it sends claiming to be the opener.
    const HGLOBAL openerDelete = request(dbprotocol::Op::RecordDelete, "City2", nullptr, 0, 0);
    const HGLOBAL openerData = block(911, 'o');
    CityBuf forged = seven;
    std::strcpy(forged.data(), "6*6");
    const HGLOBAL forgedData = block(911, 0);
    std::memcpy(GlobalLock(forgedData), forged.data(), 911);
    GlobalUnlock(forgedData);
    const HGLOBAL forgedAdd = request(dbprotocol::Op::RecordAdd, "City2", nullptr, forgedData, 0);

    const auto servers = pidsOf("dbserver");
    ASSERT_EQ(servers.size(), 1u);
    const std::string out = db.path("intruder.out").string();
    std::ostringstream cmd;
    cmd << hdb << ' ' << platform::currentInstance() << ' ' << servers[0] << ' ' << openerDelete << ' '
        << openerData << ' ' << forgedAdd << ' ' << out;
    std::string line = cmd.str();
    const WORD show[2] = {2, static_cast<WORD>(SW_HIDE)};
    LOADPARMS parms{0, line.data(), show, nullptr};
    ASSERT_GE(LoadModule("db_test_intruder", &parms), 32);
    ASSERT_TRUE(waitUntil([&] { return std::filesystem::exists(out); }));
    std::ifstream in(out);
    LONG openersBlock = 0, readIntoOpeners = 0, ownAdd = 0, ownScan = 0;
    long long forgedName = 0;
    in >> openersBlock >> readIntoOpeners >> ownAdd >> ownScan >> forgedName;
    EXPECT_EQ(openersBlock, dbprotocol::ST_BAD_REQUEST_BLOCK);
    EXPECT_EQ(readIntoOpeners, dbprotocol::ST_NOT_OPENER);
    EXPECT_EQ(ownAdd, dbprotocol::ST_NOT_OPENER);
    EXPECT_EQ(ownScan, dbprotocol::ST_NOT_OPENER);
    EXPECT_EQ(forgedName, dbprotocol::ST_BAD_REQUEST_BLOCK);

    // The opener's blocks are as they were: none freed, none written.
    EXPECT_EQ(GlobalSize(openerDelete), dbprotocol::request::SIZE);
    EXPECT_EQ(GlobalSize(forgedAdd), dbprotocol::request::SIZE);
    EXPECT_EQ(bytesOf(openerData), std::vector<std::uint8_t>(911, 'o'));
    // Nothing was added or deleted, and the opener's scan and currency are its own.
    EXPECT_EQ(XDBRECORDGETNEXT(hdb, "City2", "pos", buf.data(), CITY), dbprotocol::ST_END)
        << "the scan went on from Seven, the record read last";
    ASSERT_EQ(getByPos(hdb, "2*2", buf), 0);
    EXPECT_EQ(XDBRECORDGETNEXT(hdb, "City2", "pos", buf.data(), CITY), 0);
    EXPECT_STREQ(buf.data(), "7*7");
    EXPECT_EQ(getByPos(hdb, "8*8", buf), dbprotocol::ST_NOT_FOUND);
    EXPECT_EQ(getByPos(hdb, "6*6", buf), dbprotocol::ST_NOT_FOUND);

    // The other program's own block, named by the opener, is refused and left alone.
    HWND intruder = 0;
    ASSERT_TRUE(waitUntil([&] { return (intruder = FindWindow("DbTestIntruder", nullptr)) != 0; }));
    char title[16] = {};
    GetWindowText(intruder, title, sizeof title);
    const HGLOBAL bait = static_cast<HGLOBAL>(std::stoul(title));
    ASSERT_EQ(GlobalSize(bait), 911u);
    char key[8] = "7*7";
    const HGLOBAL keyBlock = block(8, 0);
    std::memcpy(GlobalLock(keyBlock), key, 8);
    GlobalUnlock(keyBlock);
    EXPECT_EQ(DBRECORDGETBYKEY(hdb, "City2", "pos", bait, keyBlock), dbprotocol::ST_BAD_DATA_BLOCK);
    EXPECT_EQ(DBRECORDADD(hdb, "City2", bait), dbprotocol::ST_BAD_DATA_BLOCK);
    EXPECT_EQ(bytesOf(bait), std::vector<std::uint8_t>(911, 'b'));
    EXPECT_EQ(getByPos(hdb, "bbbbbbb", buf), dbprotocol::ST_NOT_FOUND);

    PostMessage(intruder, WM_DESTROY, 0, 0);
    EXPECT_TRUE(waitUntil([&] { return !IsWindow(intruder); }));
    for (HGLOBAL h : {openerDelete, openerData, forgedData, forgedAdd, keyBlock})
        GlobalFree(h);
    DBCLOSE(hdb);
    EXPECT_TRUE(waitUntil([&] { return !IsWindow(hdb); }));
}

// A dictionary name that is a FIFO, a device or a directory gives its refusal at once (the server
// never waits on it) and the server ends with the refused open.
TEST(DictionaryThatIsNoFile, IsRefusedAtOnceAndTheServerEnds) {
    Database fifo(nullptr, Database::DataFile::None);
    ASSERT_EQ(::mkfifo(fifo.path(DICTIONARY_NAME).c_str(), 0600), 0);
    Database folder(nullptr, Database::DataFile::None);
    std::filesystem::create_directory(folder.path(DICTIONARY_NAME));
    struct stat in {};
    const bool stdinIsAFile = ::fstat(0, &in) == 0 && S_ISREG(in.st_mode);
    const struct {
        const char* what;
        std::string directory, name;
    } cases[] = {
        {"a FIFO", fifo.directory(), DICTIONARY_NAME},
        {"a directory", folder.directory(), DICTIONARY_NAME},
        {"a device that never ends", "/dev/", "zero"},
        {"standard input", "/dev/", "stdin"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.name == "stdin" && stdinIsAFile)
            continue;
        HWND hdb = 0;
        EXPECT_EQ(DBOPEN(ownerWindow(), c.directory.c_str(), c.name.c_str(), &hdb),
                  dbprotocol::ST_NO_DICTIONARY);
        EXPECT_TRUE(waitUntil([&] { return !IsWindow(hdb); }));
    }
    EXPECT_TRUE(waitUntil([] { return pidsOf("dbserver").empty(); }));
    EXPECT_FALSE(std::filesystem::exists(fifo.path("orbisdb2.db")));
}

} // namespace
