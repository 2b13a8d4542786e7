// SPDX-License-Identifier: GPL-3.0-or-later
// A session that other programs of the same user misuse: idle connections, a program that uses up its
// descriptors, a socket file removed or replaced, a program that takes the heap, one stopped holding
// the arena lock. Each program keeps serving, and nothing is judged ended that has not.
#include "PeerHelpers.h"
#include "platform/core/Channel.h"
#include "platform/core/Process.h"
#include "platform/core/Tables.h"
#include "platform/core/testing/TempSession.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

using coretest::elapsedMs;
using coretest::ScopedEnv;
using coretest::waitUntil;
using Clock = std::chrono::steady_clock;

namespace {

// CPU time the process has used, in clock ticks (user and system).
long cpuTicks(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto close = text.rfind(')');
    if (close == std::string::npos) {
        return -1;
    }
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    long utime = 0;
    long stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) {
            utime = std::stol(field);
        } else if (i == 15) {
            stime = std::stol(field);
        }
    }
    return utime + stime;
}

char processStateOf(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto close = text.rfind(')');
    return close == std::string::npos || close + 2 >= text.size() ? '?' : text[close + 2];
}

// Share of one processor the process uses over the time given, in percent.
long cpuPercentOver(pid_t pid, std::chrono::milliseconds span) {
    const long before = cpuTicks(pid);
    std::this_thread::sleep_for(span);
    const long after = cpuTicks(pid);
    return (after - before) * 100 * 1000 / sysconf(_SC_CLK_TCK) / static_cast<long>(span.count());
}

// A connection to a socket that never says anything; -1 when the socket takes no more.
int idleConnection(const std::string& path) {
    int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

bool closedByPeer(int fd) {
    pollfd pfd{fd, POLLIN, 0};
    return poll(&pfd, 1, 0) > 0 && (pfd.revents & (POLLHUP | POLLERR)) != 0;
}

// Lowers this program's descriptor limit for a scope (the programs it starts inherit it).
class ScopedDescriptorLimit {
  public:
    explicit ScopedDescriptorLimit(rlim_t soft) {
        getrlimit(RLIMIT_NOFILE, &old_);
        rlimit low = old_;
        low.rlim_cur = soft;
        setrlimit(RLIMIT_NOFILE, &low);
    }
    ~ScopedDescriptorLimit() { setrlimit(RLIMIT_NOFILE, &old_); }

  private:
    rlimit old_{};
};

class Resilience : public ::testing::Test {
  protected:
    void TearDown() override {
        for (pid_t each : started) {
            kill(each, SIGKILL); // stopped ones too, whatever the test left them holding
        }
        platform::testing::TempSession::endOtherPrograms();
        for (int fd : idle) {
            close(fd);
        }
    }
    // Starts the peer (with a low descriptor limit when given) and finds its window and process.
    void start(const char* title, rlim_t descriptorLimit = 0) {
        if (descriptorLimit != 0) {
            ScopedDescriptorLimit low(descriptorLimit);
            instance = coretest::load("orbis_core_peer.exe", title);
        } else {
            instance = coretest::load("orbis_core_peer.exe", title);
        }
        ASSERT_GE(instance, 32) << "start error " << instance;
        wnd = FindWindow(peer::kClass, title);
        ASSERT_NE(wnd, 0);
        pid = static_cast<pid_t>(SendMessage(wnd, peer::kPid, 0, 0));
        ASSERT_GT(pid, 0);
        started.push_back(pid);
    }
    platform::arena::ProgramEntry entryCopy() {
        platform::arena::Locked h(*platform::detail::process().arena);
        EXPECT_TRUE(static_cast<bool>(h));
        platform::arena::ProgramEntry* e = h ? platform::tables::program(*h, instance) : nullptr;
        return e == nullptr ? platform::arena::ProgramEntry{} : *e;
    }
    std::string socketPath() { return platform::sessionDirectory() + "/" + entryCopy().socketName; }
    // The next send has to make a new connection, as a program that has not talked to the peer does.
    void forgetConnection() { platform::detail::process().channel->drop(instance); }

    HINSTANCE instance = 0;
    HWND wnd = 0;
    pid_t pid = 0;
    std::vector<pid_t> started;
    std::vector<int> idle;
};

TEST_F(Resilience, IdleConnectionsAreClosedAndNewCallsAreServed) {
    start("few descriptors", 64);
    const std::string path = socketPath();
    // Far more silent connections than the program has descriptors; every other one greets as the
    // program itself, which its process disproves.
    for (int i = 0; i < 400; ++i) {
        if (int fd = idleConnection(path); fd >= 0) {
            if (i % 2 == 1) {
                platform::detail::Frame hello{};
                hello.kind = platform::detail::FrameKind::Hello;
                hello.sender = instance;
                (void)send(fd, &hello, sizeof hello, MSG_NOSIGNAL | MSG_DONTWAIT);
            }
            idle.push_back(fd);
        }
    }
    EXPECT_GT(idle.size(), 100u) << "the program stopped taking connections";
    EXPECT_LT(cpuPercentOver(pid, std::chrono::milliseconds(1000)), 30) << "the program spins";
    forgetConnection();
    EXPECT_EQ(platform::trySendMessage(wnd, peer::kAdd, 1, 2), std::optional<LRESULT>(3))
        << "a new caller is not served";
    // Every silent connection is closed once its time to introduce itself has passed.
    EXPECT_TRUE(waitUntil(
        [&] { return std::all_of(idle.begin(), idle.end(), [](int fd) { return closedByPeer(fd); }); },
        15000));
    EXPECT_EQ(SendMessage(wnd, peer::kAdd, 2, 2), 4);
}

TEST_F(Resilience, NoDescriptorLeftPausesTheSocketInsteadOfSpinning) {
    start("used up", 64);
    const std::string path = socketPath();
    ASSERT_GT(SendMessage(wnd, peer::kUseUpDescriptors, 0, 0), 0);
    // Connections wait that the program cannot take.
    for (int i = 0; i < 4; ++i) {
        if (int fd = idleConnection(path); fd >= 0) {
            idle.push_back(fd);
        }
    }
    ASSERT_FALSE(idle.empty());
    EXPECT_LT(cpuPercentOver(pid, std::chrono::milliseconds(1000)), 30) << "the program spins";
    EXPECT_EQ(SendMessage(wnd, peer::kAdd, 1, 2), 3) << "the open connection is not served";
    EXPECT_EQ(SendMessage(wnd, peer::kFreeDescriptors, 0, 0), 0);
    forgetConnection();
    EXPECT_EQ(platform::trySendMessage(wnd, peer::kAdd, 2, 3), std::optional<LRESULT>(5))
        << "once descriptors are free again, new connections are not taken";
}

TEST_F(Resilience, ProgramWhoseSocketFileIsGoneIsNotJudgedEnded) {
    struct Case {
        const char* what;
        std::function<void(const std::string& path)> damage;
    } cases[] = {
        {"removed", [](const std::string& path) { unlink(path.c_str()); }},
        {"replaced by a file",
         [](const std::string& path) {
             unlink(path.c_str());
             std::ofstream(path) << "not a socket";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start(c.what);
        const std::string path = socketPath();
        c.damage(path);
        forgetConnection();
        EXPECT_EQ(IsWindow(wnd), TRUE) << "a running program was judged ended";
        EXPECT_TRUE(platform::isInstanceRunning(instance));
        EXPECT_EQ(FindWindow(peer::kClass, c.what), wnd);
        EXPECT_FALSE(platform::trySendMessage(wnd, peer::kAdd, 1, 1).has_value())
            << "no way to reach it, yet an answer";
        // Its end is still seen, by its process.
        ASSERT_EQ(kill(pid, SIGKILL), 0);
        EXPECT_TRUE(waitUntil([&] { return IsWindow(wnd) == FALSE; }));
        EXPECT_FALSE(platform::isInstanceRunning(instance));
        EXPECT_EQ(std::filesystem::exists(path), std::string(c.what) != "removed")
            << "a file that is not a socket was removed";
        std::filesystem::remove(path);
    }
}

TEST_F(Resilience, PidGivenToAnotherProcessIsNotTakenForTheProgram) {
    start("reused pid");
    unlink(socketPath().c_str());
    {
        // As when the program ended and its pid went to a process started later.
        platform::arena::Locked h(*platform::detail::process().arena);
        ASSERT_TRUE(static_cast<bool>(h));
        platform::tables::program(*h, instance)->startTime += 1;
    }
    forgetConnection();
    EXPECT_EQ(IsWindow(wnd), FALSE);
    EXPECT_FALSE(platform::isInstanceRunning(instance));
}

TEST_F(Resilience, OneProgramHoldsAtMostHalfTheHeap) {
    start("greedy");
    constexpr LPARAM kMiB = LPARAM{1} << 20;
    std::vector<HGLOBAL> theirs;
    while (HGLOBAL mem = static_cast<HGLOBAL>(SendMessage(wnd, peer::kAlloc, 5, kMiB))) {
        theirs.push_back(mem);
        ASSERT_LT(theirs.size(), 32u) << "never refused";
    }
    EXPECT_GE(theirs.size(), 4u);
    EXPECT_LE(theirs.size() * (kMiB + 16), platform::arena::kProgramHeapShare);
    // The refusal is the greedy program's alone: this one is still served as much.
    std::vector<HGLOBAL> mine;
    for (std::size_t i = 0; i < theirs.size(); ++i) {
        HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(kMiB));
        EXPECT_NE(mem, 0) << "block " << i << " refused to another program";
        mine.push_back(mem);
    }
    EXPECT_NE(GlobalAlloc(GMEM_MOVEABLE, 911), 0) << "a small block refused to another program";
    // A block the greedy program gives back can be taken again by it.
    EXPECT_EQ(SendMessage(wnd, peer::kFree, theirs.back(), 0), 0);
    EXPECT_NE(SendMessage(wnd, peer::kAlloc, 5, kMiB), 0);
    for (HGLOBAL mem : mine) {
        GlobalFree(mem);
    }
}

TEST_F(Resilience, ProgramStoppedHoldingTheArenaLockFailsCallsInsteadOfFreezingThem) {
    ScopedEnv lockLimit("ORBIS_LOCK_TIMEOUT_MS", "1000");
    start("stopped");
    HGLOBAL before = GlobalAlloc(GHND, 911);
    ASSERT_NE(before, 0);
    const std::string marker = platform::sessionDirectory() + "/held";
    std::filesystem::remove(marker);
    ASSERT_EQ(PostMessage(wnd, peer::kLockAndStop, 0, 0), TRUE);
    ASSERT_TRUE(waitUntil([&] { return std::filesystem::exists(marker) && processStateOf(pid) == 'T'; }));

    ::testing::internal::CaptureStderr();
    auto since = Clock::now();
    HGLOBAL during = GlobalAlloc(GHND, 911);
    const long took = elapsedMs(since);
    // While the same program keeps the lock, later calls give up at once.
    since = Clock::now();
    const void* locked = GlobalLock(before);
    const BOOL reachable = IsWindow(wnd);
    const long later = elapsedMs(since);
    const std::string said = ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(during, 0);
    EXPECT_GE(took, 900);
    EXPECT_LT(took, 5000);
    EXPECT_EQ(locked, nullptr);
    EXPECT_EQ(reachable, FALSE);
    EXPECT_LT(later, 900);
    EXPECT_NE(said.find("ORBIS_CORE_PEER"), std::string::npos) << said;
    EXPECT_NE(said.find("process " + std::to_string(pid)), std::string::npos) << said;

    // Once the program goes on and lets the lock go, calls are served again.
    ASSERT_EQ(kill(pid, SIGCONT), 0);
    HGLOBAL after = 0;
    EXPECT_TRUE(waitUntil([&] { return (after = GlobalAlloc(GHND, 911)) != 0; }));
    EXPECT_EQ(SendMessage(wnd, peer::kAdd, 1, 2), 3);
    GlobalFree(after);
    GlobalFree(before);
}

} // namespace
