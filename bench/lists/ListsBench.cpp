// SPDX-License-Identifier: GPL-3.0-or-later
// Opening the full Locate City list (command 503 until the list is up with every item) on a database
// of 300 cities, beside the 300 State2 reads (GETSTATE through the real server) that the list makes
// by design, measured one after the other in every iteration so that both see the same load of the
// machine. The summary gives both and their ratio, after a first opening that also waits for the
// font read-ahead.
#include "lists/OrbList.h"
#include "shell/Orbis.h"

#include "platform/core/testing/TempSession.h"
#include "platform/gui/Automation.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>

namespace fs = std::filesystem;
namespace automation = platform::automation;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int CITIES = 300;
constexpr int CITYLISTTEMPLATE = 740, CITYITEMS = 741;

HWND mapWindow = 0;

std::string copyOfFirstDatabase() {
    const fs::path data = platform::testing::makeTempDir("orbis-bench-lists");
    for (const char* name : {"orbisdb2.dbd", "orbisdb2.db"})
        fs::copy_file(fs::path(ORBIS_FIRST_DATABASE_DIR) / name, data / name);
    return data.string();
}

int citiesOnFile() {
    int n = 0;
    City2 city;
    for (LONG status = XDBRECORDGETFIRST(HDB, "City2", "pos", &city, sizeof city); status == 0;
         status = XDBRECORDGETNEXT(HDB, "City2", "pos", &city, sizeof city))
        ++n;
    return n;
}

// Cities of the benchmark's own in the lower right corner of the map, where the gazetteer has no
// marker, until 300 are on file.
bool fillTo300() {
    for (int i = 0, n = citiesOnFile(); n < CITIES; ++i, ++n) {
        City2 city = {};
        MAKECOORDS(static_cast<std::int16_t>(560 + i % 70), static_cast<std::int16_t>(360 + i / 70),
                   city.pos);
        std::snprintf(city.city, sizeof city.city, "Benchton %d", i);
        std::snprintf(city.population, sizeof city.population, "%d", 1000 + i);
        city.stateno = static_cast<std::int16_t>(i % 51);
        if (XDBRECORDADD(HDB, "City2", &city, sizeof city) != 0)
            return false;
    }
    return true;
}

void openMapWindow() {
    const std::string dataDir = copyOfFirstDatabase();
    fs::current_path(dataDir);
    HINST = platform::currentInstance();
    LOADGRAPHICS(HINST);
    WNDCLASS wc = {};
    wc.lpfnWndProc = ORBISMAIN;
    wc.hInstance = HINST;
    wc.lpszClassName = "Orbis";
    wc.lpszMenuName = MAKEINTRESOURCE(MENU_MAIN);
    RegisterClass(&wc);
    mapWindow = CreateWindow("Orbis", "Orbis", WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 1, 1, 639, 440, 0, 0,
                             HINST, nullptr);
    const std::string dir = dataDir + "/";
    if (DBOPEN(mapWindow, dir.c_str(), "orbisdb2.dbd", &HDB) != 0 || !fillTo300() || PRELOADCOORDS() == 0 ||
        LOADSTATENAMES() == 0 || NUMCITY != CITIES) {
        std::fprintf(stderr, "the database of 300 cities does not open\n");
        std::exit(1);
    }
    BFIRSTTIME = 0; // no About dialog in the middle of the measurements
    ShowWindow(mapWindow, SW_SHOWNORMAL);
    UpdateWindow(mapWindow);
    HWNDMAIN = mapWindow;
    MAKEPROCINSTANCES();
}

// Command 503 until the list is up with every item; gives the seconds, or a negative value when the
// list did not show all cities.
double openLocateCity() {
    Clock::time_point shown{};
    LRESULT items = -1;
    automation::DialogMatch match;
    match.templateNumber = CITYLISTTEMPLATE;
    automation::onDialog(match, [&](automation::Dialog& list) {
        shown = Clock::now();
        items = SendDlgItemMessage(list.hwnd(), CITYITEMS, LB_GETCOUNT, 0, 0);
        EndDialog(list.hwnd(), 0);
    });
    const auto start = Clock::now();
    SendMessage(mapWindow, WM_COMMAND, IDM_LOCATECITY, 0);
    if (items != CITIES || CITYSELECTED != 0)
        return -1;
    return std::chrono::duration<double>(shown - start).count();
}

double stateReads() {
    const auto start = Clock::now();
    for (int i = 0; i < CITIES; ++i)
        GETSTATE(STATENO[i]);
    return DWSTATUS == 0 ? std::chrono::duration<double>(Clock::now() - start).count() : -1;
}

// Where the time of one opening goes: up to the list's initialisation, the initialisation (the
// fill), and from its end until the list is up. The list runs through a procedure that wraps the
// city list's own and notes the times around its initialisation.
struct Phases {
    Clock::time_point initStart, initEnd;
    double initCpu = 0; // the thread's processor time of the initialisation, in ms
};
double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}
Phases phases;
BOOL timedCityList(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg != WM_INITDIALOG)
        return CITYLISTDLGPROC(dlg, msg, wParam, lParam);
    phases.initStart = Clock::now();
    const double cpu = threadCpuMs();
    const BOOL result = CITYLISTDLGPROC(dlg, msg, wParam, lParam);
    phases.initCpu = threadCpuMs() - cpu;
    phases.initEnd = Clock::now();
    return result;
}

void printPhases(int openings) {
    double create = 0, fill = 0, show = 0, fillCpu = 0;
    for (int i = 0; i < openings; ++i) {
        Clock::time_point shown{};
        automation::DialogMatch match;
        match.templateNumber = CITYLISTTEMPLATE;
        automation::onDialog(match, [&](automation::Dialog& list) {
            shown = Clock::now();
            EndDialog(list.hwnd(), 0);
        });
        const auto start = Clock::now();
        DialogBox(HINST, MAKEINTRESOURCE(CITYLISTTEMPLATE), mapWindow, timedCityList);
        create += std::chrono::duration<double, std::milli>(phases.initStart - start).count();
        fill += std::chrono::duration<double, std::milli>(phases.initEnd - phases.initStart).count();
        show += std::chrono::duration<double, std::milli>(shown - phases.initEnd).count();
        fillCpu += phases.initCpu;
    }
    const double cpu = threadCpuMs();
    const double reads = stateReads() * 1e3;
    const double readsCpu = threadCpuMs() - cpu;
    std::printf(
        "One opening: creation %.2f ms, fill %.2f ms (processor %.2f ms), showing %.2f ms; 300 GETSTATE "
        "alone %.2f ms (processor %.2f ms)\n",
        create / openings, fill / openings, fillCpu / openings, show / openings, reads, readsCpu);
}

void BM_LocateCityBesideItsStateReads(benchmark::State& state) {
    double list = 0, reads = 0;
    long long n = 0;
    for (auto _ : state) {
        const double a = openLocateCity();
        const double b = stateReads();
        if (a < 0 || b < 0) {
            state.SkipWithError("the list or the reads failed");
            return;
        }
        state.SetIterationTime(a + b);
        list += a;
        reads += b;
        ++n;
    }
    state.counters["list_ms"] = list * 1e3 / static_cast<double>(n);
    state.counters["getstate300_ms"] = reads * 1e3 / static_cast<double>(n);
    state.counters["ratio"] = reads > 0 ? list / reads : 0;
    // What the list costs beyond its reads: the part of the ratio that does not follow the machine's load.
    state.counters["beyond_reads_ms"] = (list - reads) * 1e3 / static_cast<double>(n);
}

BENCHMARK(BM_LocateCityBesideItsStateReads)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30)
    ->Repetitions(9);

class MedianKeeper : public benchmark::ConsoleReporter {
  public:
    std::map<std::string, double> median;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
                for (const auto& [name, counter] : r.counters)
                    median[name] = counter.value;
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    platform::testing::TempSession session;
    const std::string config = platform::testing::makeTempDir("orbis-bench-config");
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    QApplication app(argc, argv);
    platform::joinSession("ORBISBENCH");
    platform::installWindowSystem();
    automation::enable();
    automation::setTimeLimitMs(0);
    openMapWindow();
    // The first opening also waits for the font read-ahead: the steady state is measured after it.
    const double first = openLocateCity();

    benchmark::Initialize(&argc, argv);
    MedianKeeper keeper;
    benchmark::RunSpecifiedBenchmarks(&keeper);
    std::printf("\nFirst opening: %.2f ms\n", first * 1e3);
    printPhases(30);
    if (keeper.median.count("ratio"))
        std::printf(
            "Locate City, 300 cities: %.2f ms; 300 GETSTATE round trips: %.2f ms; ratio %.2f (target at most "
            "1.2); beyond the reads %.2f ms\n",
            keeper.median["list_ms"], keeper.median["getstate300_ms"], keeper.median["ratio"],
            keeper.median["beyond_reads_ms"]);
    DBCLOSE(HDB);
    benchmark::Shutdown();
    return 0;
}
