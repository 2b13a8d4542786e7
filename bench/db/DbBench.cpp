// SPDX-License-Identifier: GPL-3.0-or-later
// GETCITYPOS through the real dbserver beside a bare round trip of a trivial registered message
// ("CDBW_PING") to the same server window over the same transport. The difference is what the
// request block, the shared data and key blocks, the checks and SQLite add to a read by key.
#include "dbclient/DbTalk.h"
#include "geodata/OrbIo.h"
#include "platform/core/testing/TempSession.h"
#include "geodata/Coords.h"
#include "tests/db/Harness.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>

namespace {

constexpr int CITIES = 300;

void BM_BareRoundTrip(benchmark::State& state) {
    const UINT ping = RegisterWindowMessage("CDBW_PING");
    for (auto _ : state)
        benchmark::DoNotOptimize(SendMessage(HDB, ping, 0, 0));
}

void BM_GetCityPos(benchmark::State& state) {
    char key[8];
    int i = 0;
    for (auto _ : state) {
        MAKECOORDS(static_cast<std::int16_t>(i % CITIES), static_cast<std::int16_t>(i % CITIES), key);
        GETCITYPOS(key);
        if (DWSTATUS != 0) {
            state.SkipWithError("GETCITYPOS failed");
            break;
        }
        ++i;
    }
}

// The two, one after the other in every iteration, each timed on its own: both see the same load of
// the machine at the same moment, so their ratio holds up on a busy machine.
void BM_PairedRoundTripAndGetCityPos(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const UINT ping = RegisterWindowMessage("CDBW_PING");
    char key[8];
    int i = 0;
    Clock::duration bare{}, read{};
    for (auto _ : state) {
        MAKECOORDS(static_cast<std::int16_t>(i % CITIES), static_cast<std::int16_t>(i % CITIES), key);
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(SendMessage(HDB, ping, 0, 0));
        const auto t1 = Clock::now();
        GETCITYPOS(key);
        const auto t2 = Clock::now();
        if (DWSTATUS != 0) {
            state.SkipWithError("GETCITYPOS failed");
            break;
        }
        bare += t1 - t0;
        read += t2 - t1;
        ++i;
    }
    const double n = static_cast<double>(i > 0 ? i : 1);
    state.counters["bare_us"] = std::chrono::duration<double, std::micro>(bare).count() / n;
    state.counters["getcitypos_us"] = std::chrono::duration<double, std::micro>(read).count() / n;
    state.counters["ratio"] =
        bare.count() > 0 ? static_cast<double>(read.count()) / static_cast<double>(bare.count()) : 0;
}

// One step of the table loaders' scan (GETCITYNEXT along the position key, from the first city again
// at the end) beside a bare round trip, paired the same way.
void BM_PairedRoundTripAndScanStep(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const UINT ping = RegisterWindowMessage("CDBW_PING");
    GETCITYFIRST();
    long long steps = 0;
    Clock::duration bare{}, read{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(SendMessage(HDB, ping, 0, 0));
        const auto t1 = Clock::now();
        const BOOL more = GETCITYNEXT();
        const auto t2 = Clock::now();
        if (!more)
            GETCITYFIRST();
        if (DWSTATUS != 0) {
            state.SkipWithError("the scan failed");
            break;
        }
        bare += t1 - t0;
        read += t2 - t1;
        ++steps;
    }
    const double n = static_cast<double>(steps > 0 ? steps : 1);
    state.counters["bare_us"] = std::chrono::duration<double, std::micro>(bare).count() / n;
    state.counters["scanstep_us"] = std::chrono::duration<double, std::micro>(read).count() / n;
}

// Repeated and interleaved, so that a change in the machine's load falls on both alike; the ratio is
// taken between the medians.
BENCHMARK(BM_BareRoundTrip)->MinTime(0.5)->Repetitions(9);
BENCHMARK(BM_GetCityPos)->MinTime(0.5)->Repetitions(9);
BENCHMARK(BM_PairedRoundTripAndGetCityPos)->MinTime(0.5)->Repetitions(9);
BENCHMARK(BM_PairedRoundTripAndScanStep)->MinTime(0.5)->Repetitions(9);

// Keeps each run's time per iteration so that the ratio can be told at the end.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") {
                median[r.run_name.function_name] = r.GetAdjustedRealTime();
                for (const auto& [name, counter] : r.counters)
                    median[name] = counter.value;
            }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> median;
};

} // namespace

int main(int argc, char** argv) {
    platform::testing::TempSession session;
    dbtest::Database db;
    if (DBOPEN(dbtest::ownerWindow(), db.directory().c_str(), dbtest::DICTIONARY_NAME, &HDB) != 0) {
        std::fprintf(stderr, "cannot open the database\n");
        return 1;
    }
    for (int i = 0; i < CITIES; ++i) {
        std::memset(&T_CITY, 0, sizeof T_CITY);
        MAKECOORDS(static_cast<std::int16_t>(i), static_cast<std::int16_t>(i), T_CITY.pos);
        std::snprintf(T_CITY.city, sizeof T_CITY.city, "City %d", i);
        ADDCITYIO();
        if (DWSTATUS != 0)
            return 1;
    }
    // Interleaving is the default here; a flag on the command line still overrides it.
    std::vector<char*> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double bare = reporter.median["BM_BareRoundTrip"];
    const double read = reporter.median["BM_GetCityPos"];
    if (bare > 0 && read > 0)
        std::printf("separate runs, medians: bare round trip %.1f us, GETCITYPOS %.1f us, ratio %.2f\n",
                    bare / 1000, read / 1000, read / bare);
    if (reporter.median.count("ratio"))
        std::printf(
            "paired, medians: bare round trip %.1f us, GETCITYPOS %.1f us, ratio %.2f (target <= 1.30)\n",
            reporter.median["bare_us"], reporter.median["getcitypos_us"], reporter.median["ratio"]);
    if (reporter.median.count("scanstep_us"))
        std::printf("paired, medians: bare round trip %.1f us, scan step %.1f us\n", reporter.median["bare_us"],
                    reporter.median["scanstep_us"]);
    DBCLOSE(HDB);
    benchmark::Shutdown();
    return 0;
}
