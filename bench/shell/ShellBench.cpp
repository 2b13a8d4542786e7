// SPDX-License-Identifier: GPL-3.0-or-later
// The map window's costs, all under the offscreen platform in one run:
// - one full repaint of the map with a state fill (the work of one WM_PAINT);
// - start-up of the real program with the real server and the shipped database, from process start to
//   the end of the first paint, beside its floor: a minimal Qt program that opens one window and
//   paints the map once, plus starting a trivial program of the platform until it waits for its first
//   message, plus one bare message round trip to the server for every record the loaders read.
// The summary at the end gives the floor and the ratio of start-up to it: the median, over starts of
// the program each paired with a start of the Qt program beside it, of the start-up over its floor;
// and the program's absolute start-up, the median of those starts.
#include "shell/Orbis.h"

#include "platform/core/testing/TempSession.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

struct Setup {
    std::string dataDir;    // the database of the map window measured in this process
    std::string startupDir; // the database of the programs started and measured
    HWND wnd = 0;
    double records = 0; // records read by the loaders
};
Setup setup;

// ---- Child programs timed to a byte on a pipe ----

// Starts `program` in `dir` with the probe descriptor 3 and the offscreen platform, and gives the
// seconds from just before the start to the probe's byte; a negative value when it sent none in time.
double timeToSignal(const std::string& program, const std::vector<std::string>& args, const std::string& dir) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e)
        env.emplace_back(*e);
    env.emplace_back("ORBIS_PROBE_FD=3");
    env.emplace_back("QT_QPA_PLATFORM=offscreen");
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> argStore = {program};
    argStore.insert(argStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argStore)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    double seconds = -1;
    if (spawned == 0) {
        pollfd p = {fds[0], POLLIN, 0};
        char byte = 0;
        if (poll(&p, 1, 20000) == 1 && read(fds[0], &byte, 1) == 1)
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        else
            kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
    }
    close(fds[0]);
    return seconds;
}

std::string binDir() { return fs::read_symlink("/proc/self/exe").parent_path().string(); }

// The server of the previous run is gone before the next run opens the database again.
void waitForServerGone() {
    const std::string title = "DBSERVER " + setup.startupDir + "/orbisdb2.dbd";
    for (int i = 0; i < 2000 && FindWindow("CDBServerClass", title.c_str()) != 0; ++i)
        usleep(1000);
}

void timedChild(benchmark::State& state, const std::string& program, const std::vector<std::string>& args) {
    for (auto _ : state) {
        const double seconds = timeToSignal(program, args, setup.startupDir);
        if (seconds < 0) {
            state.SkipWithError("the program gave no sign of its first paint");
            return;
        }
        state.SetIterationTime(seconds);
        state.PauseTiming();
        waitForServerGone();
        state.ResumeTiming();
    }
}

std::vector<std::string> qtProbeArgs() {
    return {std::string(ORBIS_SOURCE_DIR) + "/resources/usa.bmp"};
}

// Every start of the program beside a start of the Qt floor program right before or after it (in turn),
// in seconds: on a loaded machine the load changes within a second, and a pair of starts sees the same.
struct StartPair {
    double orbis;
    double qt;
};
std::vector<StartPair> startPairs;

void BM_StartupOrbis(benchmark::State& state) {
    bool qtFirst = false;
    for (auto _ : state) {
        state.PauseTiming();
        double qt = -1;
        if (qtFirst)
            qt = timeToSignal(binDir() + "/bench_qt_paint_probe", qtProbeArgs(), setup.startupDir);
        state.ResumeTiming();
        // The map window's own server must not be running while the program opens the database.
        const double seconds = timeToSignal(binDir() + "/bench_orbis_startup_probe", {}, setup.startupDir);
        if (seconds < 0) {
            state.SkipWithError("the program gave no sign of its first paint");
            return;
        }
        state.SetIterationTime(seconds);
        state.PauseTiming();
        waitForServerGone();
        if (!qtFirst)
            qt = timeToSignal(binDir() + "/bench_qt_paint_probe", qtProbeArgs(), setup.startupDir);
        if (qt > 0)
            startPairs.push_back({seconds, qt});
        qtFirst = !qtFirst;
        state.ResumeTiming();
    }
}

void BM_FloorQtWindowPaint(benchmark::State& state) {
    timedChild(state, binDir() + "/bench_qt_paint_probe", qtProbeArgs());
}

void BM_FloorStartTrivialProgram(benchmark::State& state) {
    for (auto _ : state) {
        const HINSTANCE started = LoadModule("bench_trivial_program", nullptr);
        if (started < 32) {
            state.SkipWithError("the trivial program did not start");
            return;
        }
        state.PauseTiming();
        const HWND wnd = FindWindow("BenchTrivial", "Bench Trivial");
        PostMessage(wnd, WM_DESTROY, 0, 0);
        for (int i = 0; i < 2000 && IsWindow(wnd); ++i)
            usleep(1000);
        state.ResumeTiming();
    }
}

void BM_FloorMessageRoundTrip(benchmark::State& state) {
    const UINT ping = RegisterWindowMessage("CDBW_PING");
    for (auto _ : state)
        benchmark::DoNotOptimize(SendMessage(HDB, ping, 0, 0));
}

// One WM_PAINT of the whole map with the state of two parts (two fills) painted over.
void BM_RepaintWithStateFill(benchmark::State& state) {
    GETSTATE(29);
    char capital[sizeof T_STATE.capital + 1] = {};
    std::memcpy(capital, T_STATE.capital, sizeof T_STATE.capital);
    FILLNDX = FILLCITYCOORD(capital);
    if (FILLNDX < 0 || FILLNDX >= NUMCITY) {
        state.SkipWithError("the capital of state 29 is not on file");
        return;
    }
    for (auto _ : state) {
        FILLSTATE = 1;
        InvalidateRect(setup.wnd, nullptr, FALSE);
        UpdateWindow(setup.wnd);
    }
    if (FILLSTATE != 0)
        state.SkipWithError("the paint did not carry out the fill");
}

BENCHMARK(BM_RepaintWithStateFill)->Unit(benchmark::kMicrosecond);
// The start-up and its floor are measured in repetitions that run interleaved in random order (main()
// asks for it), and each is summed up by its median: a change in the machine's load then falls on the
// program and its floor alike, and one slow repetition does not move the figure. On a loaded machine a
// start varies by a third from one to the next; ten repetitions keep the medians within a few percent.
constexpr int REPETITIONS = 10;
BENCHMARK(BM_FloorMessageRoundTrip)->Unit(benchmark::kMicrosecond)->Repetitions(REPETITIONS);
BENCHMARK(BM_FloorStartTrivialProgram)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(REPETITIONS);
BENCHMARK(BM_FloorQtWindowPaint)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5)
    ->Repetitions(REPETITIONS);
BENCHMARK(BM_StartupOrbis)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5)
    ->Repetitions(REPETITIONS);

// Keeps every result (seconds per iteration) for the summary, by the benchmark's function name: the
// median of its repetitions, or its one run.
class Keeper : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> seconds;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const double value = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                seconds[run.run_name.function_name] = value;
            else if (run.run_type == Run::RT_Iteration && run.repetitions <= 1)
                seconds[run.run_name.function_name] = value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

// A copy of the first database in a directory of its own.
std::string copyOfFirstDatabase() {
    const fs::path data = platform::testing::makeTempDir("orbis-bench-data");
    for (const char* name : {"orbisdb2.dbd", "orbisdb2.db"})
        fs::copy_file(fs::path(ORBIS_FIRST_DATABASE_DIR) / name, data / name);
    return data.string();
}

// Runs what waits in the queue, Qt's events among them, for a while.
void pump(int ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    MSG msg;
    while (std::chrono::steady_clock::now() < until) {
        while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE))
            DispatchMessage(&msg);
        QCoreApplication::processEvents();
    }
}

void openMapWindow() {
    setup.dataDir = copyOfFirstDatabase();
    setup.startupDir = copyOfFirstDatabase();
    fs::current_path(setup.dataDir);

    HINST = platform::currentInstance();
    LOADGRAPHICS(HINST);
    WNDCLASS wc = {};
    wc.lpfnWndProc = ORBISMAIN;
    wc.hInstance = HINST;
    wc.lpszClassName = "Orbis";
    wc.lpszMenuName = MAKEINTRESOURCE(MENU_MAIN);
    RegisterClass(&wc);
    setup.wnd = CreateWindow("Orbis", "Orbis", WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 1, 1, 639, 440, 0, 0,
                             HINST, nullptr);
    const std::string dir = setup.dataDir + "/";
    if (DBOPEN(setup.wnd, dir.c_str(), "orbisdb2.dbd", &HDB) != 0 || PRELOADCOORDS() == 0 ||
        LOADSTATENAMES() == 0) {
        std::fprintf(stderr, "the shipped database does not open\n");
        std::exit(1);
    }
    setup.records = NUMCITY + NUMSTATE;
    BFIRSTTIME = 0; // no About dialog in the middle of the measurements
    HWNDMAIN = setup.wnd;
    ShowWindow(setup.wnd, SW_SHOWNORMAL);
    UpdateWindow(setup.wnd);
    pump(200);
}

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    platform::testing::TempSession session;
    const std::string config = platform::testing::makeTempDir("orbis-bench-config");
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    QApplication app(argc, argv);
    platform::joinSession("ORBISBENCH");
    platform::installWindowSystem();
    openMapWindow();

    // Repetitions interleaved in random order, unless the command line says otherwise.
    std::vector<char*> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    Keeper keeper;
    benchmark::RunSpecifiedBenchmarks(&keeper);

    DBCLOSE(HDB);
    auto get = [&](const char* name) { return keeper.seconds.count(name) ? keeper.seconds[name] * 1e3 : 0.0; };
    const double repaint = get("BM_RepaintWithStateFill");
    const double startup = get("BM_StartupOrbis");
    const double qt = get("BM_FloorQtWindowPaint");
    const double trivial = get("BM_FloorStartTrivialProgram");
    const double trip = get("BM_FloorMessageRoundTrip");
    const double floor = qt + trivial + setup.records * trip;
    std::printf("\nRepaint with state fill: %.3f ms (target under 2 ms)\n", repaint);
    std::printf("Start-up: %.1f ms; floor %.1f ms = Qt window %.1f + trivial program %.1f + %.0f records x %.3f ms\n",
                startup, floor, qt, trivial, setup.records, trip);
    if (floor > 0)
        std::printf("Start-up / floor, by medians: %.2f\n", startup / floor);
    // The figure: the median over the paired starts, each start of the program beside the floor made
    // of the Qt program's start next to it and the medians of the rest.
    std::vector<double> ratios;
    std::vector<double> starts;
    for (const StartPair& pair : startPairs) {
        ratios.push_back(pair.orbis / (pair.qt + (trivial + setup.records * trip) / 1e3));
        starts.push_back(pair.orbis * 1e3);
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        const std::size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    };
    if (!ratios.empty()) {
        std::printf("Start-up / floor: %.2f, the median of %zu paired starts (target at most 1.25)\n",
                    median(ratios), ratios.size());
        // The floor keeps its definition so that the ratio compares over time; the start-up itself, and
        // the outside measurement on a real display (bench/startup/outside_startup.py), decide.
        std::printf("Orbis start-up, absolute: %.1f ms, the median of %zu starts (%.1f to %.1f ms), from process "
                    "start to the end of the first paint under the offscreen platform\n",
                    median(starts), starts.size(), *std::min_element(starts.begin(), starts.end()),
                    *std::max_element(starts.begin(), starts.end()));
    }
    return 0;
}
