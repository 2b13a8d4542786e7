// SPDX-License-Identifier: GPL-3.0-or-later
// Starts one program on the X display of $DISPLAY and times it from the outside: from just before its
// exec until the window manager maps a top-level window with the given title that belongs to it (the
// frame around it, or the window itself without a window manager). It then lets the program run for a
// while, reads its peak resident size and that of the programs it started, and ends them all.
//
// Usage: bench_map_watch [--title TITLE] [--settle-ms N] [--timeout-ms N] -- PROGRAM ARGS...
// Prints one line: "mapped_ms=12.34 peak_kib=45678 children_peak_kib=1234" (mapped_ms=-1 when no such
// window was mapped in time). With $ORBIS_STARTUP_TRACE set it also appends its own two marks to that
// file, "exec" and "mapped", in the format of the programs' start-up marks.
#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

struct Options {
    std::string title = "Orbis";
    int settleMs = 1500;
    int timeoutMs = 20000;
    std::vector<char*> program;
};

std::int64_t nowNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

void traceMark(pid_t pid, std::int64_t ns, const char* what) {
    const char* path = std::getenv("ORBIS_STARTUP_TRACE");
    if (path == nullptr || *path == '\0')
        return;
    const int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    char line[128];
    const int n = std::snprintf(line, sizeof line, "%ld watch %lld %s\n", static_cast<long>(pid),
                                static_cast<long long>(ns), what);
    if (n > 0 && n < static_cast<int>(sizeof line)) {
        [[maybe_unused]] const ssize_t written = write(fd, line, static_cast<std::size_t>(n));
    }
    close(fd);
}

std::optional<Options> parse(int argc, char** argv) {
    Options o;
    int i = 1;
    for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc)
            return std::nullopt;
        if (arg == "--title")
            o.title = argv[++i];
        else if (arg == "--settle-ms")
            o.settleMs = std::atoi(argv[++i]);
        else if (arg == "--timeout-ms")
            o.timeoutMs = std::atoi(argv[++i]);
        else
            return std::nullopt;
    }
    for (++i; i < argc; ++i)
        o.program.push_back(argv[i]);
    if (o.program.empty())
        return std::nullopt;
    o.program.push_back(nullptr);
    return o;
}

// ---- X: the windows below a mapped top-level window ----

template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    Reply<xcb_intern_atom_reply_t> r(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
                              nullptr),
        &std::free);
    return r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
}

struct Atoms {
    xcb_atom_t netWmPid = XCB_ATOM_NONE;
    xcb_atom_t netWmName = XCB_ATOM_NONE;
    xcb_atom_t utf8 = XCB_ATOM_NONE;
};

std::string textProperty(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property, xcb_atom_t type) {
    Reply<xcb_get_property_reply_t> r(
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, property, type, 0, 256), nullptr), &std::free);
    if (!r || r->format != 8)
        return {};
    return std::string(static_cast<const char*>(xcb_get_property_value(r.get())),
                       static_cast<std::size_t>(xcb_get_property_value_length(r.get())));
}

std::optional<std::uint32_t> pidProperty(xcb_connection_t* c, xcb_window_t w, const Atoms& a) {
    Reply<xcb_get_property_reply_t> r(
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, a.netWmPid, XCB_ATOM_CARDINAL, 0, 1), nullptr),
        &std::free);
    if (!r || r->format != 32 || xcb_get_property_value_length(r.get()) < 4)
        return std::nullopt;
    return *static_cast<const std::uint32_t*>(xcb_get_property_value(r.get()));
}

// Whether `w` or a window below it (a window manager's frame holds the client two levels down at
// most) has the title and, when it names one, the program's process.
bool holdsTheWindow(xcb_connection_t* c, xcb_window_t w, const Atoms& a, const std::string& title, pid_t pid,
                    int depth = 0) {
    const std::string name = a.netWmName != XCB_ATOM_NONE ? textProperty(c, w, a.netWmName, a.utf8) : "";
    if ((name == title || textProperty(c, w, XCB_ATOM_WM_NAME, XCB_ATOM_ANY) == title)) {
        const std::optional<std::uint32_t> owner = pidProperty(c, w, a);
        if (!owner || static_cast<pid_t>(*owner) == pid)
            return true;
    }
    if (depth >= 3)
        return false;
    Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr), &std::free);
    if (!tree)
        return false;
    const xcb_window_t* kids = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i)
        if (holdsTheWindow(c, kids[i], a, title, pid, depth + 1))
            return true;
    return false;
}

// ---- /proc ----

long statusKib(pid_t pid, const char* field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    const std::string prefix = std::string(field) + ":";
    for (std::string line; std::getline(status, line);)
        if (line.rfind(prefix, 0) == 0)
            return std::strtol(line.c_str() + prefix.size(), nullptr, 10);
    return -1;
}

std::vector<pid_t> childrenOf(pid_t parent) {
    std::vector<pid_t> found;
    DIR* proc = opendir("/proc");
    if (proc == nullptr)
        return found;
    while (const dirent* e = readdir(proc)) {
        const pid_t pid = static_cast<pid_t>(std::strtol(e->d_name, nullptr, 10));
        if (pid <= 0)
            continue;
        std::ifstream stat("/proc/" + std::string(e->d_name) + "/stat");
        std::string line;
        std::getline(stat, line);
        const auto close = line.rfind(')');
        char state = 0;
        int ppid = 0;
        if (close != std::string::npos &&
            std::sscanf(line.c_str() + close + 1, " %c %d", &state, &ppid) == 2 && ppid == parent)
            found.push_back(pid);
    }
    closedir(proc);
    return found;
}

bool gone(pid_t pid) {
    return kill(pid, 0) != 0 && errno == ESRCH;
}

} // namespace

int main(int argc, char** argv) {
    const std::optional<Options> options = parse(argc, argv);
    if (!options) {
        std::fprintf(
            stderr,
            "usage: bench_map_watch [--title T] [--settle-ms N] [--timeout-ms N] -- PROGRAM ARGS...\n");
        return 2;
    }
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "bench_map_watch: no X display\n");
        return 2;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    Atoms atoms{atom(c, "_NET_WM_PID"), atom(c, "_NET_WM_NAME"), atom(c, "UTF8_STRING")};
    xcb_flush(c);

    const std::int64_t start = nowNs();
    const pid_t pid = fork();
    if (pid == 0) {
        close(xcb_get_file_descriptor(c));
        execvp(options->program[0], options->program.data());
        _exit(127);
    }
    if (pid < 0) {
        std::perror("fork");
        return 2;
    }
    traceMark(pid, start, "exec");

    double mappedMs = -1;
    const std::int64_t deadline = start + static_cast<std::int64_t>(options->timeoutMs) * 1000000;
    while (mappedMs < 0 && nowNs() < deadline) {
        pollfd p{xcb_get_file_descriptor(c), POLLIN, 0};
        poll(&p, 1, 50);
        while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
            const std::int64_t at = nowNs();
            if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY && mappedMs < 0) {
                const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event);
                if (holdsTheWindow(c, map->window, atoms, options->title, pid)) {
                    mappedMs = static_cast<double>(at - start) / 1e6;
                    traceMark(pid, at, "mapped");
                }
            }
            std::free(event);
        }
        if (xcb_connection_has_error(c) || waitpid(pid, nullptr, WNOHANG) == pid)
            break;
    }

    long peak = -1;
    long childrenPeak = 0;
    if (mappedMs >= 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(options->settleMs));
        peak = statusKib(pid, "VmHWM");
    }
    const std::vector<pid_t> started = childrenOf(pid);
    for (pid_t child : started)
        childrenPeak += std::max(0L, statusKib(child, "VmHWM"));
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    // What the program started (its database server) ends with it, or is ended here.
    for (pid_t child : started)
        kill(child, SIGTERM);
    for (pid_t child : started)
        for (int i = 0; i < 500 && !gone(child); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    xcb_disconnect(c);
    std::printf("mapped_ms=%.3f peak_kib=%ld children_peak_kib=%ld\n", mappedMs, peak, childrenPeak);
    return mappedMs >= 0 ? 0 : 1;
}
