// SPDX-License-Identifier: GPL-3.0-or-later
// Calls per second with many client programs at once, each with its own database and its own server
// (a server serves only the program that opened its database), beside one client alone; and the
// server's peak resident size with the shipped database.
#include "dbclient/DbTalk.h"
#include "platform/core/testing/TempSession.h"
#include "tests/db/Harness.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Handed to the clients on their command lines and used again as the divisor of the rates, so both
// sides count over the same 3 seconds.
constexpr long long DURATION_MS = 3000;
fs::path TEMPLATE; // a database of 300 cities, copied for every client

// The clients compare the start time with their own reading of CLOCK_REALTIME, so this must use
// the same clock and unit: 12 s and 345678901 ns give 12345.
long long realtimeMs() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Adds the cities through a server, starting from an empty data file; false when the open or an
// add fails, or the server's window does not go in time.
bool makeTemplate(const fs::path& dir) {
    fs::create_directories(dir);
    // Both streams are temporaries, closed at the end of their statements, so the files are
    // complete before the server opens them.
    std::ofstream(dir / dbtest::DICTIONARY_NAME, std::ios::binary) << ORBIS_DICTIONARY;
    std::ofstream(dir / dbtest::DATA_FILE_NAME, std::ios::binary);
    HWND hdb = 0;
    if (DBOPEN(dbtest::ownerWindow(), (dir.string() + "/").c_str(), dbtest::DICTIONARY_NAME, &hdb) != 0)
        return false;
    for (int i = 0; i < 300; ++i) {
        char record[911] = {};
        // The position key fills bytes 0 to 7 and the name starts at byte 8. The longest key,
        // "299*299", just fits with its terminator; the client program asks for the same keys.
        std::snprintf(record, 8, "%d*%d", i, i);
        std::snprintf(record + 8, 20, "City %d", i);
        if (XDBRECORDADD(hdb, "City2", record, sizeof record) != 0)
            return false;
    }
    DBCLOSE(hdb);
    // The clients' copies are taken from these files, so the server's window must be gone first.
    return dbtest::waitUntil([&] { return !IsWindow(hdb); });
}

// Starts the clients, each on its own copy of the database, and gives their calls, -1 on a failure.
std::vector<long long> runClients(int count, const fs::path& work) {
    // One client gets 1600 ms, 16 get 3100 ms. A client that opens later still stops at the common
    // end and so makes fewer calls.
    const long long start = realtimeMs() + 1500 + 100LL * count; // time for every client to open
    std::vector<fs::path> outs;
    for (int i = 0; i < count; ++i) {
        const fs::path dir = work / ("client" + std::to_string(i));
        fs::create_directories(dir);
        for (const char* f : {dbtest::DICTIONARY_NAME, dbtest::DATA_FILE_NAME})
            fs::copy_file(TEMPLATE / f, dir / f, fs::copy_options::overwrite_existing);
        outs.push_back(dir / "calls");
        // Repetitions with the same count reuse the directory; a result left from the one before
        // would end the wait below at once.
        fs::remove(outs.back());
        // The client splits this line at white space, so the paths must hold none.
        std::string cmd = dir.string() + "/ " + std::to_string(start) + " " + std::to_string(DURATION_MS) +
                          " " + outs.back().string();
        const WORD show[2] = {2, static_cast<WORD>(SW_HIDE)};
        LOADPARMS parms{0, cmd.data(), show, nullptr};
        // Values below 32 are LoadModule's errors. The empty list then differs in size from the
        // count, which the caller reports as a failure.
        if (LoadModule("bench_db_load_client", &parms) < 32)
            return {};
    }
    std::vector<long long> calls;
    for (const fs::path& out : outs) {
        // The limit runs to 10 s after the common end, the same moment for all clients however
        // long the earlier ones took. The client renames its finished file to this name, so one
        // that exists is complete.
        if (!dbtest::waitUntil([&] { return fs::exists(out); },
                               std::chrono::milliseconds(start - realtimeMs() + DURATION_MS + 10000)))
            return {};
        long long n = -1;
        std::ifstream(out) >> n;
        calls.push_back(n);
    }
    return calls;
}

void BM_ClientsAtOnce(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const fs::path work = TEMPLATE.parent_path() / ("run" + std::to_string(count));
    long long total = 0;
    for (auto _ : state) {
        const std::vector<long long> calls = runClients(count, work);
        if (calls.size() != static_cast<std::size_t>(count)) {
            state.SkipWithError("a client did not report");
            return;
        }
        for (long long n : calls) {
            if (n < 0) {
                state.SkipWithError("a client's call failed");
                return;
            }
            total += n;
        }
        // The fixed span is given as the time, since starting the programs and waiting for their
        // files are not part of the calls measured.
        state.SetIterationTime(static_cast<double>(DURATION_MS) / 1000);
    }
    const double seconds = static_cast<double>(DURATION_MS) / 1000 * static_cast<double>(state.iterations());
    // With 16 clients, one iteration and 480000 calls in 3 s, this gives 160000 in all and 10000
    // for a client.
    state.counters["calls_per_s_in_all"] = static_cast<double>(total) / seconds;
    state.counters["calls_per_s_per_client"] = static_cast<double>(total) / seconds / count;
}
// Repeated, and the median taken: one client alone is bound by the round trip, which a busy machine
// stretches.
BENCHMARK(BM_ClientsAtOnce)
    ->Arg(1)
    ->Arg(16)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

// The peak resident size (VmHWM) of a server that has served the shipped database: opened, every
// city and state read in both scans and by key, a city added, updated and deleted.
long long peakResidentKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    // The 6 characters of the label are cut off, and stoll skips the blanks and stops at the unit:
    // "VmHWM:  5120 kB" gives 5120.
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stoll(line.substr(6));
    return -1;
}

// Works on a copy, so the city added below does not touch the shipped files.
void BM_ServerPeakResidentSize(benchmark::State& state) {
    const fs::path dir = TEMPLATE.parent_path() / "shipped";
    fs::create_directories(dir);
    for (const char* f : {dbtest::DICTIONARY_NAME, dbtest::DATA_FILE_NAME})
        fs::copy_file(fs::path(ORBIS_FIRST_DATABASE_DIR) / f, dir / f, fs::copy_options::overwrite_existing);
    for (auto _ : state) {
        HWND hdb = 0;
        if (DBOPEN(dbtest::ownerWindow(), (dir.string() + "/").c_str(), dbtest::DICTIONARY_NAME, &hdb) != 0) {
            state.SkipWithError("the shipped database does not open");
            return;
        }
        char city[911], st[276];
        std::vector<std::string> keys;
        for (LONG s = XDBRECORDGETFIRST(hdb, "City2", "pos", city, 911); s == 0;
             s = XDBRECORDGETNEXT(hdb, "City2", "pos", city, 911))
            keys.emplace_back(city, strnlen(city, 8));
        for (LONG s = XDBRECORDGETFIRST(hdb, "State2", "state", st, 276); s == 0;
             s = XDBRECORDGETNEXT(hdb, "State2", "state", st, 276))
            ;
        for (const std::string& k : keys) {
            char key[8] = {};
            // At most 7 bytes are copied into the zeroed key, which keeps its terminator.
            std::memcpy(key, k.data(), std::min<std::size_t>(k.size(), 7));
            XDBRECORDGETBYKEY(hdb, "City2", "pos", city, 911, key, 8);
        }
        std::memset(city, 0, sizeof city);
        std::strcpy(city, "639*399");
        std::strcpy(city + 8, "Benchmark");
        XDBRECORDADD(hdb, "City2", city, 911);
        XDBRECORDUPDATE(hdb, "City2", city, 911);
        // The delete is given no key, so it has to follow the calls on the city just added.
        DBRECORDDELETE(hdb, "City2");
        // Read before DBCLOSE, while the server still runs. With more than one dbserver it would
        // be unclear which to measure, so the counter is then -1.
        const auto pids = dbtest::pidsOf("dbserver");
        state.counters["server_peak_rss_kb"] =
            pids.size() == 1 ? static_cast<double>(peakResidentKb(pids[0])) : -1;
        state.counters["cities"] = static_cast<double>(keys.size());
        DBCLOSE(hdb);
        dbtest::waitUntil([&] { return !IsWindow(hdb); });
    }
}
BENCHMARK(BM_ServerPeakResidentSize)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    platform::testing::TempSession session;
    const platform::testing::TempDir work("orbis-bench-clients");
    // Both benchmarks derive their directories from this path, so it must be set before they run.
    TEMPLATE = fs::path(work.path()) / "template";
    if (!makeTemplate(TEMPLATE)) {
        std::fprintf(stderr, "cannot make the benchmark's database\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
