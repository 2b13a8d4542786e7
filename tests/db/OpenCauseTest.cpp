// SPDX-License-Identifier: GPL-3.0-or-later
// A database that cannot be served is refused by the real dbserver with its status, and the server's
// line on standard error names the cause: the refused open and its errno for files the user may only
// read, the table or layout that does not match for a foreign or changed data file, "not a database"
// for a file that is none. Never SQLite's "not an error" or a bare "disk I/O error".
//
// The read-only cases need file modes to refuse: as root, whom they do not refuse, this program first
// gives up the capabilities that override them (for itself and the server it starts), so the same
// modes refuse it as they refuse a user. That is for good, which is why these cases have a program of
// their own.
#include "dbclient/DbTalk.h"
#include "dbprotocol/Status.h"
#include "tests/db/Harness.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/capability.h>
#include <sqlite3.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>

using namespace dbtest;

namespace {

constexpr INT16 CITY = 911;

// Drops the capabilities by which root passes file modes, from the bounding set too, so that the
// server, started as root, does not get them back.
bool honourFileModes() {
    if (geteuid() != 0)
        return true;
    const int caps[] = {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER, CAP_LINUX_IMMUTABLE};
    for (int cap : caps)
        if (prctl(PR_CAPBSET_DROP, cap, 0, 0, 0) != 0)
            return false;
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    if (syscall(SYS_capget, &header, data) != 0)
        return false;
    for (int cap : caps) {
        __user_cap_data_struct& word = data[cap / 32];
        const unsigned keep = ~(1u << (cap % 32));
        word.effective &= keep;
        word.permitted &= keep;
        word.inheritable &= keep;
    }
    return syscall(SYS_capset, &header, data) == 0;
}

// Standard error of this program and of what it starts goes to a file while the object lives.
class CapturedStandardError {
  public:
    CapturedStandardError() : path_(dir_.path() / "stderr") {
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        const int fd = open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        dup2(fd, STDERR_FILENO);
        close(fd);
    }
    ~CapturedStandardError() { restore(); }
    // What was written, once the writers are done; standard error is given back.
    std::string text() {
        restore();
        std::ifstream in(path_);
        std::ostringstream all;
        all << in.rdbuf();
        return all.str();
    }

  private:
    void restore() {
        if (saved_ < 0)
            return;
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        close(saved_);
        saved_ = -1;
    }
    TempDir dir_;
    std::filesystem::path path_;
    int saved_ = -1;
};

struct Refusal {
    LONG status;
    std::string says; // the server's standard error
};

// Opens the database through the real client and server, which refuses it and ends.
Refusal refusedOpen(const Database& db) {
    CapturedStandardError captured;
    HWND handle = 0;
    const LONG status = DBOPEN(ownerWindow(), db.directory().c_str(), DICTIONARY_NAME, &handle);
    if (status == 0) {
        DBCLOSE(handle);
        waitUntil([&] { return !IsWindow(handle); });
        return {0, captured.text()};
    }
    // The server's line is written before its answer; its end closes its copy of standard error.
    waitUntil([&] { return pidsOf("dbserver").empty(); });
    return {status, captured.text()};
}

// A served database with one city, as a run of Orbis leaves it.
void fill(const Database& db) {
    HWND hdb = 0;
    ASSERT_EQ(DBOPEN(ownerWindow(), db.directory().c_str(), DICTIONARY_NAME, &hdb), 0);
    std::array<char, CITY> city{};
    std::strcpy(city.data(), "1*1");
    std::strcpy(city.data() + 8, "Onetown");
    ASSERT_EQ(XDBRECORDADD(hdb, "City2", city.data(), CITY), 0);
    ASSERT_EQ(DBCLOSE(hdb), 0);
    ASSERT_TRUE(waitUntil([&] { return !IsWindow(hdb); }));
}

void sql(const std::filesystem::path& file, const char* statements) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, statements, nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

void expectNoSQLiteFiller(const std::string& says) {
    EXPECT_EQ(says.find("not an error"), std::string::npos) << says;
    EXPECT_EQ(says.find("disk I/O error"), std::string::npos) << says;
}

class OpenCause : public testing::Test {
  protected:
    static void SetUpTestSuite() { ASSERT_TRUE(honourFileModes()) << std::strerror(errno); }
};

TEST_F(OpenCause, ADatabaseTheUserMayOnlyReadNamesTheRefusedOpen) {
    const struct {
        const char* what;
        mode_t file, directory;
        const char* says;
    } cases[] = {
        {"a read-only data file", 0444, 0755, "orbisdb2.db for writing: Permission denied"},
        // Its journal cannot be made beside it.
        {"a read-only data folder", 0644, 0555, "orbisdb2.db-wal: Permission denied"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Database db;
        fill(db);
        const auto data = db.path(DATA_FILE_NAME);
        const auto folder = db.path("");
        ASSERT_EQ(chmod(data.c_str(), c.file), 0);
        ASSERT_EQ(chmod(folder.c_str(), c.directory), 0);
        const Refusal r = refusedOpen(db);
        chmod(folder.c_str(), 0700);
        chmod(data.c_str(), 0600);
        EXPECT_EQ(r.status, dbprotocol::ST_STORAGE);
        EXPECT_NE(r.says.find(c.says), std::string::npos) << r.says;
        expectNoSQLiteFiller(r.says);
        EXPECT_FALSE(std::filesystem::exists(db.path("orbisdb2.db-wal")));
    }
}

TEST_F(OpenCause, AForeignOrChangedDataFileNamesWhatDoesNotMatch) {
    const struct {
        const char* what;
        std::function<void(const std::filesystem::path&)> spoil;
        LONG status;
        const char* says;
    } cases[] = {
        {"a text file", [](const auto& p) { std::ofstream(p) << std::string(4096, 'x'); },
         dbprotocol::ST_NOT_A_DATABASE, "is not a database"},
        {"another program's database",
         [](const auto& p) {
             std::filesystem::remove(p);
             sql(p, "CREATE TABLE notes (t TEXT); CREATE TABLE tags (n TEXT)");
         },
         dbprotocol::ST_NOT_A_DATABASE,
         "orbisdb2.db: not an Orbis database: it holds the tables notes, tags and no table orbis_layout"},
        {"a record type of another size",
         [](const auto& p) { sql(p, "UPDATE orbis_layout SET size = 912 WHERE record = 'City2'"); },
         dbprotocol::ST_DATA_MISMATCH,
         "the data file lays out the record type City2 as 912 bytes, key pos text 0 8, key city text 8 20; "
         "the dictionary, as 911 bytes, key pos text 0 8, key city text 8 20"},
        {"a key of another width",
         [](const auto& p) { sql(p, "UPDATE orbis_layout SET width = 22 WHERE key = 'state'"); },
         dbprotocol::ST_DATA_MISMATCH,
         "the record type State2 as 276 bytes, key stateno int16 0 2, key state text 2 22; the dictionary, "
         "as "
         "276 bytes, key stateno int16 0 2, key state text 2 21"},
        {"a record table gone", [](const auto& p) { sql(p, "DROP TABLE rec_State2"); },
         dbprotocol::ST_DATA_MISMATCH,
         "the data file has no table rec_State2 for the record type State2 that its orbis_layout describes"},
        {"a record table its layout does not describe",
         [](const auto& p) { sql(p, "DELETE FROM orbis_layout WHERE record = 'City2'"); },
         dbprotocol::ST_DATA_MISMATCH,
         "the data file holds a table rec_City2 that orbis_layout does not describe"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Database db;
        fill(db);
        c.spoil(db.path(DATA_FILE_NAME));
        const Refusal r = refusedOpen(db);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.says.find(c.says), std::string::npos) << r.says;
        EXPECT_NE(r.says.find(db.path(DATA_FILE_NAME).string()), std::string::npos) << r.says;
        expectNoSQLiteFiller(r.says);
    }
}

} // namespace
