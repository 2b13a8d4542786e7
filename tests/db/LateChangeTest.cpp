// SPDX-License-Identifier: GPL-3.0-or-later
// Changes through the real client while the real server is stopped (SIGSTOP) and later continued. A
// call that gave -1, or the server's late refusal, must never be found in the database afterwards; a
// change the server acknowledged must be there.
#include "dbclient/DbTalk.h"
#include "dbprotocol/Protocol.h"
#include "dbprotocol/Status.h"
#include "tests/db/Harness.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace dbtest;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

namespace {

constexpr INT16 CITY = 911;
using City = std::array<char, CITY>;

City city(const std::string& pos, const std::string& name, unsigned fill) {
    City c{};
    std::mt19937 bytes(fill);
    for (auto& b : c)
        b = static_cast<char>('a' + bytes() % 26);
    std::memset(c.data(), 0, 28);
    std::memcpy(c.data(), pos.c_str(), std::min<std::size_t>(pos.size(), 7));
    std::memcpy(c.data() + 8, name.c_str(), std::min<std::size_t>(name.size(), 19));
    return c;
}

std::string posOf(const City& c) {
    return std::string(c.data(), strnlen(c.data(), 8));
}

LONG getByPos(HWND hdb, const std::string& pos, City& out) {
    char key[8] = {};
    std::memcpy(key, pos.c_str(), std::min<std::size_t>(pos.size(), 7));
    return XDBRECORDGETBYKEY(hdb, "City2", "pos", out.data(), CITY, key, 8);
}

// Every row of every table of a data file no server holds, read with SQLite itself: whatever a change
// could have left behind.
std::map<std::string, std::vector<std::string>> fileRows(const std::filesystem::path& file) {
    std::map<std::string, std::vector<std::string>> out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        ADD_FAILURE() << "cannot read " << file;
        return out;
    }
    std::vector<std::string> tables;
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT name FROM sqlite_schema WHERE type = 'table'", -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW)
        tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    sqlite3_finalize(s);
    for (const std::string& t : tables) {
        std::vector<std::string>& rows = out[t];
        const std::string sql = "SELECT * FROM \"" + t + "\" ORDER BY rowid";
        sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr);
        while (sqlite3_step(s) == SQLITE_ROW) {
            std::string row;
            for (int i = 0; i < sqlite3_column_count(s); ++i) {
                const auto* bytes = static_cast<const char*>(sqlite3_column_blob(s, i));
                row += std::to_string(sqlite3_column_type(s, i)) + ":" +
                       std::string(bytes ? bytes : "", static_cast<std::size_t>(sqlite3_column_bytes(s, i))) +
                       "|";
            }
            rows.push_back(std::move(row));
        }
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return out;
}

// Sets the send limit and margin of this program's calls for a scope.
class Limits {
  public:
    Limits(int limitMs, int marginMs) {
        ::setenv("ORBIS_SEND_TIMEOUT_MS", std::to_string(limitMs).c_str(), 1);
        ::setenv("ORBIS_SEND_MARGIN_MS", std::to_string(marginMs).c_str(), 1);
    }
    ~Limits() {
        ::unsetenv("ORBIS_SEND_TIMEOUT_MS");
        ::unsetenv("ORBIS_SEND_MARGIN_MS");
    }
    Limits(const Limits&) = delete;
    Limits& operator=(const Limits&) = delete;
};

enum class Change { Add, Update, Delete };

struct StopCase {
    const char* name;
    Change change;
    int stoppedMs; // how long the server stays stopped from just before the call
    LONG status;   // what the call gives
};

void PrintTo(const StopCase& c, std::ostream* os) {
    *os << c.name;
}

// The limit and margin of these cases: a stop of 100 ms ends before the deadline, one of 700 ms after
// it but before the caller gives up (the server's refusal reaches it), one of 1600 ms after that.
constexpr int LIMIT_MS = 400;
constexpr int MARGIN_MS = 800;

class StoppedServer : public testing::TestWithParam<StopCase> {
  protected:
    void TearDown() override {
        if (pid_ > 0)
            ::kill(pid_, SIGCONT); // never 0: that would stop or continue this whole process group
        if (hdb_ != 0 && IsWindow(hdb_)) {
            DBCLOSE(hdb_);
            EXPECT_TRUE(waitUntil([&] { return !IsWindow(hdb_); }));
        }
    }
    void open() {
        ASSERT_TRUE(waitUntil([] { return pidsOf("dbserver").empty(); })) << "a server of an earlier test";
        ASSERT_EQ(DBOPEN(ownerWindow(), db_.directory().c_str(), DICTIONARY_NAME, &hdb_), 0);
        const auto pids = pidsOf("dbserver");
        ASSERT_EQ(pids.size(), 1u);
        pid_ = pids[0];
    }
    void close() {
        ASSERT_EQ(DBCLOSE(hdb_), 0);
        ASSERT_TRUE(waitUntil([&] { return !IsWindow(hdb_) && pidsOf("dbserver").empty(); }));
        hdb_ = 0;
        pid_ = 0;
    }

    Database db_;
    HWND hdb_ = 0;
    pid_t pid_ = 0;
};

TEST_P(StoppedServer, FailedChangeIsNeverMade) {
    const StopCase& c = GetParam();
    const City alpha = city("1*1", "Alpha", 1);
    const City newAlpha = city("1*1", "Alpha again", 2);
    const City gamma = city("3*3", "Gamma", 3);
    ASSERT_NO_FATAL_FAILURE(open());
    City buf = alpha;
    ASSERT_EQ(XDBRECORDADD(hdb_, "City2", buf.data(), CITY), 0);
    buf = city("2*2", "Beta", 4);
    ASSERT_EQ(XDBRECORDADD(hdb_, "City2", buf.data(), CITY), 0);
    ASSERT_NO_FATAL_FAILURE(close());
    const auto before = fileRows(db_.path(DATA_FILE_NAME));
    ASSERT_FALSE(before.empty());

    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_GT(pid_, 0);
    if (c.change != Change::Add) {
        ASSERT_EQ(getByPos(hdb_, "1*1", buf), 0); // the record the update or delete acts on
    }
    LONG status = 0;
    long tookMs = 0;
    {
        const Limits limits(LIMIT_MS, MARGIN_MS);
        ASSERT_EQ(::kill(pid_, SIGSTOP), 0);
        std::thread resume([pid = pid_, ms = c.stoppedMs] {
            std::this_thread::sleep_for(milliseconds(ms));
            ::kill(pid, SIGCONT);
        });
        const auto start = Clock::now();
        switch (c.change) {
        case Change::Add:
            buf = gamma;
            status = XDBRECORDADD(hdb_, "City2", buf.data(), CITY);
            break;
        case Change::Update:
            buf = newAlpha;
            status = XDBRECORDUPDATE(hdb_, "City2", buf.data(), CITY);
            break;
        case Change::Delete:
            status = DBRECORDDELETE(hdb_, "City2");
            break;
        }
        tookMs = static_cast<long>(std::chrono::duration_cast<milliseconds>(Clock::now() - start).count());
        resume.join();
    }
    EXPECT_EQ(status, c.status);
    if (c.status == dbprotocol::ST_NO_SERVER) {
        EXPECT_GE(tookMs, LIMIT_MS + MARGIN_MS - 10) << "the caller gave up before its margin ended";
    }

    // The server, continued, has handled the change by the time it answers the next call.
    const bool made = c.status == 0;
    LONG alphaNow = getByPos(hdb_, "1*1", buf);
    if (c.change == Change::Delete && made) {
        EXPECT_EQ(alphaNow, dbprotocol::ST_NOT_FOUND);
    } else {
        ASSERT_EQ(alphaNow, 0);
        EXPECT_TRUE(buf == (c.change == Change::Update && made ? newAlpha : alpha));
    }
    EXPECT_EQ(getByPos(hdb_, "3*3", buf), c.change == Change::Add && made ? 0 : dbprotocol::ST_NOT_FOUND);
    ASSERT_NO_FATAL_FAILURE(close());
    const auto after = fileRows(db_.path(DATA_FILE_NAME));
    // Compared whole; a difference is not printed (it would be every byte of every record).
    if (made) {
        EXPECT_FALSE(after == before) << "the acknowledged change is not in the data file";
    } else {
        EXPECT_TRUE(after == before) << "the data file holds a trace of a change reported as failed";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Late, StoppedServer,
    testing::Values(StopCase{"AddPastMargin", Change::Add, 1600, dbprotocol::ST_NO_SERVER},
                    StopCase{"UpdatePastMargin", Change::Update, 1600, dbprotocol::ST_NO_SERVER},
                    StopCase{"DeletePastMargin", Change::Delete, 1600, dbprotocol::ST_NO_SERVER},
                    StopCase{"AddPastDeadline", Change::Add, 700, dbprotocol::ST_LATE},
                    StopCase{"UpdatePastDeadline", Change::Update, 700, dbprotocol::ST_LATE},
                    StopCase{"DeletePastDeadline", Change::Delete, 700, dbprotocol::ST_LATE},
                    StopCase{"AddBriefly", Change::Add, 100, 0},
                    StopCase{"UpdateBriefly", Change::Update, 100, 0},
                    StopCase{"DeleteBriefly", Change::Delete, 100, 0}),
    [](const testing::TestParamInfo<StopCase>& c) { return std::string(c.param.name); });

// Stops the server at random moments of its own for short spells, and for a long spell when asked.
// A short spell lasts less than half the callers' margin, so it may fall anywhere, even between a
// commit and its answer, without costing an answer. A long one is only asked for between calls: one
// that fell between a commit and its answer and outlasted the margin would report a made change as
// failed, which no deadline can prevent.
class Stopper {
  public:
    Stopper(pid_t pid, unsigned seed, int shortestMs, int longestShortMs)
        : pid_(pid), rng_(seed), shortSpell_(shortestMs, longestShortMs), thread_([this] { run(); }) {}
    ~Stopper() {
        {
            std::lock_guard<std::mutex> g(mutex_);
            done_ = true;
            ::kill(pid_, SIGCONT);
        }
        wake_.notify_all();
        thread_.join();
    }
    Stopper(const Stopper&) = delete;
    Stopper& operator=(const Stopper&) = delete;

    // Stops the server now, for that long.
    void stopFor(milliseconds spell) {
        {
            std::lock_guard<std::mutex> g(mutex_);
            ::kill(pid_, SIGSTOP);
            ++stops_;
            ++longStops_;
            longUntil_ = Clock::now() + spell;
        }
        wake_.notify_all();
    }
    int stops() const {
        std::lock_guard<std::mutex> g(mutex_);
        return stops_;
    }
    int longStops() const {
        std::lock_guard<std::mutex> g(mutex_);
        return longStops_;
    }

  private:
    void run() {
        std::uniform_int_distribution<int> pause(0, 4);
        std::unique_lock<std::mutex> lock(mutex_);
        while (!done_) {
            if (longUntil_) {
                wake_.wait_until(lock, *longUntil_, [this] { return done_; });
                if (!done_ && Clock::now() >= *longUntil_) {
                    ::kill(pid_, SIGCONT);
                    longUntil_.reset();
                }
                continue;
            }
            const auto next = Clock::now() + milliseconds(pause(rng_));
            if (wake_.wait_until(lock, next, [this] { return done_ || longUntil_.has_value(); }))
                continue;
            ::kill(pid_, SIGSTOP);
            ++stops_;
            const auto end = Clock::now() + milliseconds(shortSpell_(rng_));
            wake_.wait_until(lock, end, [this] { return done_; });
            if (!longUntil_)
                ::kill(pid_, SIGCONT);
        }
    }

    pid_t pid_;
    std::mt19937 rng_;
    std::uniform_int_distribution<int> shortSpell_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<Clock::time_point> longUntil_;
    bool done_ = false;
    int stops_ = 0;
    int longStops_ = 0;
    std::thread thread_;
};

// A hundred adds, updates and deletes while the server is stopped at random: every change is either
// acknowledged and in the database, or failed (-1 or the late refusal) and not in it.
class StoppedServerRace : public testing::Test {
  protected:
    void TearDown() override {
        if (hdb != 0 && IsWindow(hdb)) {
            DBCLOSE(hdb);
            EXPECT_TRUE(waitUntil([&] { return !IsWindow(hdb) && pidsOf("dbserver").empty(); }));
        }
    }
    Database db;
    HWND hdb = 0;
};

TEST_F(StoppedServerRace, EveryChangeIsAcknowledgedAndStoredOrFailedAndAbsent) {
    constexpr int LIMIT = 200;
    constexpr int MARGIN = 600;
    const unsigned seed = static_cast<unsigned>(std::random_device{}());
    std::cout << "seed " << seed << "\n";
    std::mt19937 rng(seed);
    ASSERT_EQ(DBOPEN(ownerWindow(), db.directory().c_str(), DICTIONARY_NAME, &hdb), 0);
    const auto pids = pidsOf("dbserver");
    ASSERT_EQ(pids.size(), 1u);
    ASSERT_GT(pids[0], 0);

    std::map<std::string, City> expected;
    int tried = 0, acknowledged = 0, late = 0, timedOut = 0;
    unsigned version = 0;
    int stops = 0, longStops = 0;
    {
        const Limits limits(LIMIT, MARGIN);
        Stopper stopper(pids[0], seed, 10, MARGIN / 4);
        // Every tenth change comes just after a long stop, alternately one that ends before the
        // caller gives up (acknowledged, or refused as late) and one that ends after (-1).
        std::uniform_int_distribution<int> spellWithinMargin(50, LIMIT + MARGIN - 100);
        std::uniform_int_distribution<int> spellPastMargin(LIMIT + MARGIN + 200, LIMIT + MARGIN + 600);
        auto maybeStopLong = [&] {
            if (tried % 10 != 5)
                return;
            stopper.stopFor(milliseconds(tried % 20 == 5 ? spellWithinMargin(rng) : spellPastMargin(rng)));
        };
        auto settle = [&](LONG status, const std::string& pos, std::optional<City> after) {
            ++tried;
            if (status == 0) {
                ++acknowledged;
                if (after)
                    expected[pos] = *after;
                else
                    expected.erase(pos);
                return;
            }
            ASSERT_TRUE(status == dbprotocol::ST_NO_SERVER || status == dbprotocol::ST_LATE)
                << "change of " << pos << " gave " << status;
            ++(status == dbprotocol::ST_LATE ? late : timedOut);
        };
        while (tried < 100) {
            const unsigned kind = expected.size() < 5 ? 0 : rng() % 4;
            if (kind < 2) {
                std::string pos;
                do {
                    pos = std::to_string(rng() % 640) + "*" + std::to_string(rng() % 400);
                } while (expected.contains(pos));
                ++version;
                const City record = city(pos, "City v" + std::to_string(version), version);
                City buf = record;
                maybeStopLong();
                settle(XDBRECORDADD(hdb, "City2", buf.data(), CITY), pos, record);
                continue;
            }
            auto it = expected.begin();
            std::advance(it, static_cast<long>(rng() % expected.size()));
            const std::string pos = it->first;
            City buf{};
            // The record acted on is read first; a read the stops make fail is tried again.
            LONG read = dbprotocol::ST_NO_SERVER;
            for (int attempt = 0; attempt < 50 && read == dbprotocol::ST_NO_SERVER; ++attempt)
                read = getByPos(hdb, pos, buf);
            ASSERT_EQ(read, 0) << "record " << pos;
            ASSERT_TRUE(buf == it->second) << "record " << pos << " read back other than acknowledged";
            if (kind == 2) {
                ++version;
                const City record = city(pos, "City v" + std::to_string(version), version);
                buf = record;
                maybeStopLong();
                settle(XDBRECORDUPDATE(hdb, "City2", buf.data(), CITY), pos, record);
            } else {
                maybeStopLong();
                settle(DBRECORDDELETE(hdb, "City2"), pos, std::nullopt);
            }
        }
        stops = stopper.stops();
        longStops = stopper.longStops();
    }
    std::cout << "changes tried " << tried << ", stops " << stops << " (" << longStops << " long), acknowledged "
              << acknowledged << ", failed " << late + timedOut << " (" << timedOut << " gave -1, " << late
              << " refused late)\n";
    EXPECT_GT(acknowledged, 0);
    EXPECT_GT(timedOut, 0);

    // What the database holds, read through a new server.
    ASSERT_EQ(DBCLOSE(hdb), 0);
    ASSERT_TRUE(waitUntil([&] { return !IsWindow(hdb) && pidsOf("dbserver").empty(); }));
    ASSERT_EQ(DBOPEN(ownerWindow(), db.directory().c_str(), DICTIONARY_NAME, &hdb), 0);
    std::map<std::string, City> found;
    City c{};
    LONG status = XDBRECORDGETFIRST(hdb, "City2", "pos", c.data(), CITY);
    while (status == 0) {
        found.emplace(posOf(c), c);
        status = XDBRECORDGETNEXT(hdb, "City2", "pos", c.data(), CITY);
    }
    EXPECT_EQ(status, dbprotocol::ST_END);
    for (const auto& [pos, record] : found) {
        auto it = expected.find(pos);
        EXPECT_TRUE(it != expected.end() && it->second == record)
            << "record " << pos << " is not as the acknowledged changes left it";
    }
    for (const auto& [pos, record] : expected)
        EXPECT_TRUE(found.contains(pos)) << "acknowledged record " << pos << " is missing";
    std::cout << "failed changes absent from the database: " << (found == expected ? late + timedOut : 0)
              << " of " << late + timedOut << "\n";
}

} // namespace
