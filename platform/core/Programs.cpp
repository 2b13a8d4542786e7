// SPDX-License-Identifier: GPL-3.0-or-later
// LoadModule: starts another program of the session and returns once it waits for its first message.
// The program is searched in this program's own directory, then in the absolute directories of PATH,
// never in the current directory. The new program reports its instance through a pipe when it first
// asks for a message; a program that ends first, or does not get there in time, is ended and reaped
// and gives a start error. Started programs are reaped when they end, so none is left a zombie.
#include "platform/core/Api.h"
#include "platform/core/Channel.h"
#include "platform/core/Process.h"
#include "platform/core/Remote.h"
#include "platform/core/StartupTrace.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// ---- Reaping started programs ----

std::array<std::atomic<pid_t>, 256> startedPids{};
struct sigaction previousChildAction {};

void reapStarted() {
    for (auto& slot : startedPids) {
        pid_t pid = slot.load();
        if (pid <= 0) {
            continue;
        }
        pid_t got = waitpid(pid, nullptr, WNOHANG);
        if (got == pid || (got < 0 && errno == ECHILD)) {
            slot.store(0);
        }
    }
}

void onChildEnded(int sig, siginfo_t* info, void* context) {
    int savedErrno = errno;
    reapStarted();
    errno = savedErrno;
    if ((previousChildAction.sa_flags & SA_SIGINFO) != 0 && previousChildAction.sa_sigaction != nullptr) {
        previousChildAction.sa_sigaction(sig, info, context);
    } else if (previousChildAction.sa_handler != SIG_DFL && previousChildAction.sa_handler != SIG_IGN &&
               previousChildAction.sa_handler != nullptr) {
        previousChildAction.sa_handler(sig);
    }
}

void installReaper() {
    static bool installed = false;
    if (installed) {
        return;
    }
    installed = true;
    struct sigaction current {};
    sigaction(SIGCHLD, nullptr, &current);
    if (current.sa_handler == SIG_IGN && (current.sa_flags & SA_SIGINFO) == 0) {
        return; // the system reaps every child already
    }
    previousChildAction = current;
    struct sigaction action {};
    action.sa_sigaction = onChildEnded;
    action.sa_flags = SA_SIGINFO | SA_RESTART | SA_NOCLDSTOP;
    sigemptyset(&action.sa_mask);
    sigaction(SIGCHLD, &action, nullptr);
}

void rememberStarted(pid_t pid) {
    for (auto& slot : startedPids) {
        pid_t expected = 0;
        if (slot.compare_exchange_strong(expected, pid)) {
            return;
        }
    }
    reapStarted(); // the list is full: reap what has ended; the program is still seen by its socket
}

void endAndReap(pid_t pid) {
    for (auto& slot : startedPids) {
        pid_t expected = pid;
        slot.compare_exchange_strong(expected, 0);
    }
    kill(pid, SIGKILL);
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

// ---- The search ----

bool isProgram(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

std::string ownDirectory() {
    std::array<char, 4096> buffer{};
    ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (n <= 0) {
        return {};
    }
    std::string path(buffer.data(), static_cast<std::size_t>(n));
    auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string{} : path.substr(0, slash);
}

std::optional<std::string> findProgram(const std::string& name) {
    std::vector<std::string> names{name};
    if (name.size() > 4 && strcasecmp(name.c_str() + name.size() - 4, ".exe") == 0) {
        names.push_back(name.substr(0, name.size() - 4));
    }
    if (name.find('/') != std::string::npos) {
        if (name.front() != '/') {
            return std::nullopt; // relative to the current directory: never searched
        }
        for (auto& n : names) {
            if (isProgram(n)) {
                return n;
            }
        }
        return std::nullopt;
    }
    std::vector<std::string> dirs;
    if (std::string own = ownDirectory(); !own.empty()) {
        dirs.push_back(own);
    }
    if (const char* path = std::getenv("PATH")) {
        std::string all = path;
        std::size_t start = 0;
        while (start <= all.size()) {
            std::size_t end = all.find(':', start);
            std::string dir = all.substr(start, end == std::string::npos ? std::string::npos : end - start);
            if (!dir.empty() &&
                dir.front() == '/') { // an empty or relative entry means the current directory
                dirs.push_back(dir);
            }
            if (end == std::string::npos) {
                break;
            }
            start = end + 1;
        }
    }
    for (auto& dir : dirs) {
        for (auto& n : names) {
            if (std::string candidate = dir + "/" + n; isProgram(candidate)) {
                return candidate;
            }
        }
    }
    return std::nullopt;
}

// ---- Start ----

std::vector<std::string> childEnvironment(const std::string& cmdLine, int show) {
    std::vector<std::string> env;
    for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
        std::string entry = *e;
        for (const char* own :
             {"ORBIS_READY_FD=", "ORBIS_SHOW_CMD=", "ORBIS_CMD_LINE=", "ORBIS_SESSION_DIR=", "ORBIS_STARTER="}) {
            if (entry.rfind(own, 0) == 0) {
                entry.clear();
            }
        }
        if (!entry.empty()) {
            env.push_back(entry);
        }
    }
    env.push_back("ORBIS_READY_FD=3");
    env.push_back("ORBIS_SHOW_CMD=" + std::to_string(show));
    env.push_back("ORBIS_CMD_LINE=" + cmdLine);
    env.push_back("ORBIS_SESSION_DIR=" + platform::sessionDirectory());
    env.push_back("ORBIS_STARTER=" + std::to_string(platform::currentInstance()));
    return env;
}

HINSTANCE startError(int spawnError) {
    switch (spawnError) {
    case ENOENT:
        return 2;
    case EACCES:
    case EPERM:
        return platform::START_ERROR_ACCESS;
    case ENOMEM:
    case EAGAIN:
        return platform::START_ERROR_OUT_OF_MEMORY;
    default:
        return platform::START_ERROR_BAD_FORMAT;
    }
}

// Waits for the new program's instance on the pipe, serving messages sent to this program meanwhile
// (the new program may ask something of its starter before it first waits).
std::optional<HINSTANCE> awaitReady(int readFd, int timeoutMs) {
    auto& p = platform::detail::process();
    const std::int64_t deadline = platform::detail::nowMs() + timeoutMs;
    for (;;) {
        WORD instance = 0;
        ssize_t n = read(readFd, &instance, sizeof instance);
        if (n == static_cast<ssize_t>(sizeof instance)) {
            return instance;
        }
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
            return std::nullopt; // ended before its first wait
        }
        std::int64_t left = deadline - platform::detail::nowMs();
        if (left <= 0) {
            return std::nullopt;
        }
        std::vector<int> fds{readFd};
        if (p.channel != nullptr) {
            fds = p.channel->descriptors({});
            fds.push_back(readFd);
        }
        std::vector<int> ready = platform::detail::Channel::waitReadable(
            fds, static_cast<int>(std::min<std::int64_t>(left, 1000)));
        if (p.channel != nullptr) {
            // Sent messages run here; posted ones wait in the queue.
            p.channel->setReady(ready);
            platform::detail::serveIncoming(p);
        }
    }
}

} // namespace

namespace platform {

int startTimeoutMs() {
    if (const char* text = std::getenv("ORBIS_START_TIMEOUT_MS")) {
        char* end = nullptr;
        long v = std::strtol(text, &end, 10);
        if (end != text && *end == '\0' && v > 0 && v <= 3600000) {
            return static_cast<int>(v);
        }
    }
    return 8000;
}

} // namespace platform

HINSTANCE LoadModule(LPCSTR moduleName, LPVOID paramBlock) {
    platform::detail::process();
    installReaper();
    reapStarted();
    if (moduleName == nullptr || *moduleName == '\0') {
        return 2;
    }
    std::optional<std::string> path = findProgram(moduleName);
    if (!path) {
        return 2;
    }
    const auto* parms = static_cast<const LOADPARMS*>(paramBlock);
    std::string cmdLine = parms != nullptr && parms->lpszCmdLine != nullptr ? parms->lpszCmdLine : "";
    int show = SW_SHOWNORMAL;
    if (parms != nullptr && parms->lpShow != nullptr && parms->lpShow[0] >= 2) {
        show = parms->lpShow[1];
    }

    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        return platform::START_ERROR_OUT_OF_MEMORY;
    }
    // Keep the write end off descriptor 3, where the new program is to find it.
    int writeFd = fcntl(pipeFds[1], F_DUPFD_CLOEXEC, 10);
    close(pipeFds[1]);
    if (writeFd < 0) {
        close(pipeFds[0]);
        return platform::START_ERROR_OUT_OF_MEMORY;
    }
    fcntl(pipeFds[0], F_SETFL, O_NONBLOCK);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, writeFd, 3);
    // The new program gets descriptors 0 to 3 and no other: one that another thread of this program
    // opens at the same moment (the toolkit's display connection while the program's start runs ahead
    // of it) is not passed on, whether or not it is marked close-on-exec yet.
    posix_spawn_file_actions_addclosefrom_np(&actions, 4);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGCHLD);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::vector<std::string> env = childEnvironment(cmdLine, show);
    std::vector<char*> envp;
    for (auto& e : env) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);
    std::string argv0 = *path;
    std::vector<char*> argv{argv0.data(), nullptr};

    pid_t pid = 0;
    int rc = posix_spawn(&pid, path->c_str(), &actions, &attr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    close(writeFd);
    if (rc != 0) {
        close(pipeFds[0]);
        return startError(rc);
    }
    rememberStarted(pid);
    platform::startupMark("program spawned");
    std::optional<HINSTANCE> instance = awaitReady(pipeFds[0], platform::startTimeoutMs());
    close(pipeFds[0]);
    platform::startupMark("program ready");
    if (!instance || *instance < 32) {
        endAndReap(pid);
        return platform::START_ERROR_NO_ANSWER;
    }
    return *instance;
}
