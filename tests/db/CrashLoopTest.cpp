// SPDX-License-Identifier: GPL-3.0-or-later
// The crash loop: thousands of adds, updates and deletes of cities through the real client, while a
// second thread kills the real server with SIGKILL at random moments; the client then opens the
// database again (a new server) and the records are checked. Every change the server acknowledged is
// there, whole; the one change whose call got no answer is there whole or not at all; nothing else.
//
// ORBIS_CRASH_SEED repeats a run (the seed is printed); ORBIS_CRASH_CHANGES sets its length.
#include "dbclient/DbTalk.h"
#include "dbprotocol/Status.h"
#include "platform/core/Process.h"
#include "platform/core/Tables.h"
#include "tests/db/Harness.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <thread>

using namespace dbtest;

namespace {

constexpr INT16 CITY = 911;
using City = std::array<char, CITY>;

long envNumber(const char* name, long otherwise) {
    const char* text = std::getenv(name);
    return text != nullptr && *text != '\0' ? std::strtol(text, nullptr, 10) : otherwise;
}

// A whole record: its position key, a name, and every other byte drawn from the version, so that a
// record written in part cannot pass for either whole one.
City makeCity(const std::string& pos, unsigned version) {
    City c{};
    std::mt19937 fill(version * 2654435761u + static_cast<unsigned>(std::hash<std::string>{}(pos)));
    for (auto& b : c) {
        b = static_cast<char>('A' + fill() % 26);
    }
    std::memset(c.data(), 0, 28);
    std::memcpy(c.data(), pos.c_str(), pos.size());
    const std::string name = "City " + pos + " v" + std::to_string(version);
    std::memcpy(c.data() + 8, name.c_str(), std::min<std::size_t>(name.size(), 19));
    return c;
}

std::string posOf(const City& c) {
    return std::string(c.data(), strnlen(c.data(), 8));
}

// The server's process, from the session's tables.
pid_t serverPid(HWND server) {
    auto& p = platform::detail::process();
    platform::arena::Locked h(*p.arena);
    if (!h) {
        return 0;
    }
    const platform::arena::WindowEntry* w = platform::tables::window(*h, server);
    const platform::arena::ProgramEntry* program =
        w == nullptr ? nullptr : platform::tables::program(*h, w->owner);
    return program == nullptr ? 0 : program->pid;
}

// Kills the armed process at random moments, never while the client checks the records.
class Killer {
  public:
    explicit Killer(unsigned seed) : rng_(seed), thread_([this] { run(); }) {}
    ~Killer() {
        stop_ = true;
        thread_.join();
    }
    void arm(pid_t pid) {
        std::lock_guard<std::mutex> g(mutex_);
        target_ = pid;
    }
    void disarm() {
        std::lock_guard<std::mutex> g(mutex_);
        target_ = 0;
    }
    int kills() const { return kills_; }

  private:
    void run() {
        std::uniform_int_distribution<int> pause(1, 40);
        while (!stop_) {
            std::this_thread::sleep_for(std::chrono::milliseconds(pause(rng_)));
            std::lock_guard<std::mutex> g(mutex_);
            if (target_ > 0 && ::kill(target_, SIGKILL) == 0) {
                ++kills_;
                target_ = 0;
            }
        }
    }
    std::mt19937 rng_;
    std::mutex mutex_;
    pid_t target_ = 0;
    std::atomic<int> kills_{0};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// A change whose call got no answer: before and after (nullopt: no record).
struct Unanswered {
    std::string pos;
    std::optional<City> before;
    std::optional<City> after;
};

class CrashLoop : public testing::Test {
  protected:
    void TearDown() override {
        if (hdb_ != 0 && IsWindow(hdb_))
            DBCLOSE(hdb_);
    }

    // Opens the database in a new server (the last one was killed) and checks every record.
    void reopenAndCheck() {
        for (int attempt = 0; attempt < 50 && (hdb_ == 0 || !IsWindow(hdb_)); ++attempt) {
            hdb_ = 0;
            const LONG status = DBOPEN(ownerWindow(), db_.directory().c_str(), DICTIONARY_NAME, &hdb_);
            if (status != 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_TRUE(hdb_ != 0 && IsWindow(hdb_)) << "the database cannot be opened again";
        std::map<std::string, City> found;
        City c{};
        LONG status = XDBRECORDGETFIRST(hdb_, "City2", "pos", c.data(), CITY);
        while (status == 0) {
            ASSERT_TRUE(found.emplace(posOf(c), c).second) << "record " << posOf(c) << " twice";
            status = XDBRECORDGETNEXT(hdb_, "City2", "pos", c.data(), CITY);
        }
        ASSERT_EQ(status, dbprotocol::ST_END) << "the scan broke off";
        if (unanswered_) {
            const Unanswered& u = *unanswered_;
            auto it = found.find(u.pos);
            const std::optional<City> now =
                it == found.end() ? std::nullopt : std::optional<City>(it->second);
            ASSERT_TRUE(now == u.before || now == u.after)
                << "record " << u.pos << " is neither as it was nor as it was to become";
            if (now)
                known_[u.pos] = *now;
            else
                known_.erase(u.pos);
            unanswered_.reset();
        }
        ASSERT_EQ(found.size(), known_.size()) << "records lost or added";
        for (const auto& [pos, record] : known_) {
            auto it = found.find(pos);
            ASSERT_NE(it, found.end()) << "acknowledged record " << pos << " lost";
            ASSERT_TRUE(it->second == record) << "record " << pos << " is not as acknowledged";
        }
        ++checks_;
    }

    // One change; gives its status. An unanswered one is remembered for the next check.
    LONG change(std::mt19937& rng) {
        std::uniform_int_distribution<int> kind(0, 99);
        const int k = known_.size() < 40 ? 0 : kind(rng);
        if (k < 40) {
            std::string pos;
            do {
                pos = std::to_string(rng() % 640) + "*" + std::to_string(rng() % 400);
            } while (known_.contains(pos));
            const City record = makeCity(pos, ++version_);
            City buffer = record;
            const LONG status = XDBRECORDADD(hdb_, "City2", buffer.data(), CITY);
            settle(status, pos, std::nullopt, record);
            return status;
        }
        auto it = known_.begin();
        std::advance(it, static_cast<long>(rng() % known_.size()));
        const std::string pos = it->first;
        const City before = it->second;
        City read{};
        char key[8] = {};
        std::memcpy(key, pos.c_str(), pos.size());
        LONG status = XDBRECORDGETBYKEY(hdb_, "City2", "pos", read.data(), CITY, key, 8);
        if (status != 0) {
            settle(status, pos, before, before);
            return status;
        }
        EXPECT_TRUE(read == before) << "record " << pos << " read back other than acknowledged";
        if (k < 75) {
            const City record = makeCity(pos, ++version_);
            City buffer = record;
            status = XDBRECORDUPDATE(hdb_, "City2", buffer.data(), CITY);
            settle(status, pos, before, record);
        } else {
            status = DBRECORDDELETE(hdb_, "City2");
            settle(status, pos, before, std::nullopt);
        }
        return status;
    }

    void settle(LONG status, const std::string& pos, std::optional<City> before, std::optional<City> after) {
        if (status == 0) {
            if (after)
                known_[pos] = *after;
            else
                known_.erase(pos);
            ++acknowledged_;
            return;
        }
        // Only a server that is gone may leave a call without an answer.
        ASSERT_EQ(status, dbprotocol::ST_NO_SERVER) << "change of " << pos << " refused";
        unanswered_ = Unanswered{pos, std::move(before), std::move(after)};
    }

    Database db_;
    HWND hdb_ = 0;
    std::map<std::string, City> known_;
    std::optional<Unanswered> unanswered_;
    unsigned version_ = 0;
    int acknowledged_ = 0;
    int checks_ = 0;
};

TEST_F(CrashLoop, EveryAcknowledgedChangeOutlivesTheServerKilledAtRandomMoments) {
    const auto seed = static_cast<unsigned>(envNumber("ORBIS_CRASH_SEED", std::random_device{}()));
    const long changes = envNumber("ORBIS_CRASH_CHANGES", 12000);
    std::printf("crash loop seed %u (ORBIS_CRASH_SEED repeats it)\n", seed);
    std::mt19937 rng(seed);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(150);
    int unansweredCalls = 0;
    {
        Killer killer(seed ^ 0x9E3779B9u);
        ASSERT_NO_FATAL_FAILURE(reopenAndCheck());
        killer.arm(serverPid(hdb_));
        for (long i = 0; i < changes && std::chrono::steady_clock::now() < deadline; ++i) {
            const LONG status = change(rng);
            ASSERT_FALSE(HasFatalFailure());
            if (status != 0) {
                ++unansweredCalls;
                killer.disarm();
                ASSERT_TRUE(waitUntil([&] { return !IsWindow(hdb_); })) << "call failed, server still there";
                ASSERT_NO_FATAL_FAILURE(reopenAndCheck());
                killer.arm(serverPid(hdb_));
            }
        }
        killer.disarm();
        if (killer.kills() > unansweredCalls) {
            // Killed after the last change was answered: that server's end is waited for.
            ASSERT_TRUE(waitUntil([&] { return !IsWindow(hdb_); }));
        }
        ASSERT_NO_FATAL_FAILURE(reopenAndCheck()) << "the last check";
        std::printf("crash loop: %d changes acknowledged, %d server kills, %d calls left unanswered, %d "
                    "checks of every record, none lost or half-written\n",
                    acknowledged_, killer.kills(), unansweredCalls, checks_);
        RecordProperty("kills", killer.kills());
        EXPECT_GE(killer.kills(), 20) << "too few kills to prove anything";
    }
}

} // namespace
