// SPDX-License-Identifier: GPL-3.0-or-later
// Peak resident size of the map window beside its floor, in one run, under the offscreen platform:
// - the real program (`orbis`, with its server, on a copy of the first database, in a session of its
//   own), read when it has painted the map and opened the About window by itself;
// - the floor: a Qt Widgets program with one 640 x 400 window under a menu bar, painting the map
//   (`bench_qt_menu_window_probe`).
// Each program is started afresh for every iteration, Orbis in a session directory of its own (a program
// killed while it holds the session's lock would have the next one repair the session's tables, which
// reads them whole), and read (VmHWM) a fixed time after its start, then ended. The summary gives the
// medians and their ratio.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

// How long after its start a program is read: the map window paints and opens About (250 ms after
// the first paint) well within it, also on a loaded machine.
constexpr auto kSettle = std::chrono::milliseconds(2500);

std::string binDir() {
    return fs::read_symlink("/proc/self/exe").parent_path().string();
}

fs::path tempDir(const char* what) {
    std::string pattern = (fs::temp_directory_path() / (std::string(what) + ".XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    return pattern;
}

// A field of /proc/PID/status in kB; -1 when it cannot be read.
long statusKb(pid_t pid, const std::string& field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field + ":", 0) == 0)
            return std::strtol(line.c_str() + field.size() + 1, nullptr, 10);
    return -1;
}

// The children of a process (the server that Orbis started).
std::vector<pid_t> childrenOf(pid_t parent) {
    std::vector<pid_t> found;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        std::getline(stat, line);
        const auto close = line.rfind(')');
        if (close == std::string::npos)
            continue;
        char state = 0;
        int ppid = 0;
        if (std::sscanf(line.c_str() + close + 1, " %c %d", &state, &ppid) == 2 && ppid == parent)
            found.push_back(std::stoi(name));
    }
    return found;
}

struct Child {
    std::string program;
    std::vector<std::string> args;
    std::string dir;
    std::vector<std::string> env;
};

// Starts the program, waits kSettle, reads its peak resident size in MiB, then ends it and what it
// started. A negative value when it ended before it was read.
double peakMiB(const Child& c) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e)
        env.emplace_back(*e);
    env.insert(env.end(), c.env.begin(), c.env.end());
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> argStore = {c.program};
    argStore.insert(argStore.end(), c.args.begin(), c.args.end());
    std::vector<char*> argv;
    for (auto& a : argStore)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, c.dir.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, c.program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    std::this_thread::sleep_for(kSettle);
    const long kb = statusKb(pid, "VmHWM");
    const std::vector<pid_t> started = childrenOf(pid);
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    for (pid_t child : started)
        kill(child, SIGTERM);
    // The next start must not find this one's server still in the session.
    for (pid_t child : started)
        for (int i = 0; i < 500 && kill(child, 0) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return kb < 0 ? -1 : static_cast<double>(kb) / 1024.0;
}

std::map<std::string, std::vector<double>> samples;

void measure(benchmark::State& state, const std::string& name, const std::function<Child()>& make) {
    for (auto _ : state) {
        const double mib = peakMiB(make());
        if (mib < 0) {
            state.SkipWithError("the program ended before it was read");
            return;
        }
        samples[name].push_back(mib);
        state.SetIterationTime(kSettle.count() / 1000.0);
    }
    auto& s = samples[name];
    std::sort(s.begin(), s.end());
    state.counters["peak_MiB"] = s[s.size() / 2];
}

fs::path session;
fs::path data;
fs::path config;

void BM_PeakResidentOrbis(benchmark::State& state) {
    measure(state, "orbis", [] {
        static int sessions = 0;
        return Child{binDir() + "/orbis",
                     {},
                     data.string(),
                     {"QT_QPA_PLATFORM=offscreen",
                      "ORBIS_SESSION_DIR=" + (session / std::to_string(++sessions)).string(),
                      "XDG_CONFIG_HOME=" + config.string()}};
    });
}

void BM_PeakResidentQtFloor(benchmark::State& state) {
    measure(state, "floor", [] {
        return Child{binDir() + "/bench_qt_menu_window_probe",
                     {ORBIS_SOURCE_DIR "/resources/usa.bmp"},
                     data.string(),
                     {"QT_QPA_PLATFORM=offscreen"}};
    });
}

// Alternating, so that a change in the machine's load falls on both alike.
BENCHMARK(BM_PeakResidentQtFloor)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeakResidentOrbis)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeakResidentQtFloor)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeakResidentOrbis)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    const fs::path root = tempDir("orbis-bench-memory");
    session = root / "session";
    data = root / "data";
    config = root / "config";
    fs::create_directories(data);
    fs::create_directories(config);
    fs::create_directories(session);
    fs::permissions(session, fs::perms::owner_all);
    for (const char* name : {"orbisdb2.dbd", "orbisdb2.db"})
        fs::copy_file(fs::path(ORBIS_FIRST_DATABASE_DIR) / name, data / name);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    auto median = [](std::vector<double> s) {
        std::sort(s.begin(), s.end());
        return s.empty() ? 0.0 : s[s.size() / 2];
    };
    const double orbis = median(samples["orbis"]);
    const double floor = median(samples["floor"]);
    std::printf("\nPeak resident size: Orbis %.1f MiB, floor (Qt window, menu bar, map) %.1f MiB (medians of "
                "%zu and %zu)\n",
                orbis, floor, samples["orbis"].size(), samples["floor"].size());
    for (const char* name : {"orbis", "floor"}) {
        std::printf("  %s:", name);
        for (double v : samples[name])
            std::printf(" %.1f", v);
        std::printf("\n");
    }
    if (floor > 0)
        std::printf("Orbis / floor: %.2f (target at most 1.15)\n", orbis / floor);
    fs::remove_all(root);
    return 0;
}
