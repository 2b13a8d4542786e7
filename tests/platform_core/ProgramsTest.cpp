// SPDX-License-Identifier: GPL-3.0-or-later
// Starting programs: the search, start errors, the previous instance, what a started program inherits.
#include "PeerHelpers.h"
#include "Recorder.h"
#include "platform/core/Process.h"
#include "platform/core/Tables.h"
#include "platform/core/testing/TempSession.h"

#include <gtest/gtest.h>

#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

using coretest::load;
using coretest::ScopedEnv;
using coretest::waitUntil;

namespace {

namespace fs = std::filesystem;

// Children of this process that have ended but not been reaped.
int zombieChildren() {
    int zombies = 0;
    for (auto& entry : fs::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        // Entries of /proc that are no process have no such file, and a process may end during the
        // walk; both are skipped.
        if (!std::getline(stat, line)) {
            continue;
        }
        // A line looks like "123 (name) Z 45 ...". The name may itself hold spaces or parentheses,
        // so the fields are read from after the last ')'; adding 2 skips it and the space.
        auto close = line.rfind(')');
        if (close == std::string::npos) {
            continue;
        }
        std::istringstream rest(line.substr(close + 2));
        char state = 0;
        int ppid = 0;
        rest >> state >> ppid;
        if (ppid == getpid() && state == 'Z') {
            ++zombies;
        }
    }
    return zombies;
}

void writeScript(const fs::path& path, const std::string& body) {
    // The temporary stream is closed at the end of this statement, so the script is complete and
    // no longer open for writing when it is started.
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    fs::permissions(path, fs::perms::owner_all);
}

class Programs : public ::testing::Test {
  protected:
    // Runs even when an ASSERT leaves a test early, so that no peer stays on to be found by the
    // next test.
    void TearDown() override { platform::testing::TempSession::endOtherPrograms(); }
};

TEST_F(Programs, ExeNameFindsTheBuiltProgramAndPlainNameToo) {
    for (const char* name : {"orbis_core_peer.exe", "ORBIS_CORE_PEER.EXE", "orbis_core_peer"}) {
        SCOPED_TRACE(name);
        HINSTANCE instance = load(name, "found");
        if (std::string(name) == "ORBIS_CORE_PEER.EXE") {
            EXPECT_EQ(instance, 2) << "file names keep their letter case";
            continue;
        }
        // Results from 32 up are instances; lower ones are start errors, such as 2 for a program
        // not found.
        ASSERT_GE(instance, 32);
        EXPECT_TRUE(platform::isInstanceRunning(instance));
        HWND wnd = FindWindow(peer::kClass, "found");
        ASSERT_NE(wnd, 0);
        SendMessage(wnd, peer::kQuit, 0, 0);
        // Waits for the end, so that the next round's FindWindow cannot meet this round's window,
        // which has the same title.
        ASSERT_TRUE(waitUntil([&] { return !platform::isInstanceRunning(instance); }));
    }
}

TEST_F(Programs, ShowCommandDefaultsToNormalWithoutAParameterBlock) {
    // load() passes a parameter block with SW_HIDE, so this test calls LoadModule directly. With
    // no command line either, the peer's window is titled "CorePeer".
    HINSTANCE instance = LoadModule("orbis_core_peer", nullptr);
    ASSERT_GE(instance, 32);
    HWND wnd = FindWindow(peer::kClass, "CorePeer");
    EXPECT_EQ(SendMessage(wnd, peer::kShow, 0, 0), SW_SHOWNORMAL);
}

TEST_F(Programs, MissingProgramGivesTwoAndTheCurrentDirectoryIsNeverSearched) {
    const platform::testing::TempDir temp("orbis-cwd");
    const fs::path here = temp.path();
    const fs::path ran = here / "ran";
    writeScript(here / "planted", "echo ran > '" + ran.string() + "'");
    writeScript(here / "planted.exe", "echo ran > '" + ran.string() + "'");
    const fs::path before = fs::current_path();
    fs::current_path(here);
    // An empty PATH entry traditionally means the current directory, as "." does; ":.:" has both
    // kinds. None of these may lead to the planted scripts, nor may a relative entry.
    for (const char* path : {"", ".", ":.:", "relative/dir"}) {
        SCOPED_TRACE(std::string("PATH=") + path);
        ScopedEnv env("PATH", path);
        EXPECT_EQ(load("planted"), 2);
        EXPECT_EQ(load("planted.exe"), 2);
        EXPECT_EQ(load("./planted"), 2);
    }
    EXPECT_EQ(load("no_such_program.exe"), 2);
    EXPECT_EQ(load(""), 2);
    EXPECT_EQ(LoadModule(nullptr, nullptr), 2);
    // Leaves the temporary directory before it goes out of scope with temp.
    fs::current_path(before);
    EXPECT_FALSE(fs::exists(ran)) << "a program in the current directory ran";
}

TEST_F(Programs, ProgramOnAbsolutePathEntryIsFound) {
    const platform::testing::TempDir temp("orbis-path");
    const fs::path dir = temp.path();
    const fs::path ran = dir / "ran";
    writeScript(dir / "onpath", "echo ran > '" + ran.string() + "'");
    ScopedEnv shortStart("ORBIS_START_TIMEOUT_MS", "3000");
    {
        // The relative entry is passed over and the absolute one searched. The file is called
        // "onpath", so the search also tries the name without ".exe".
        ScopedEnv env("PATH", "relative:" + dir.string());
        // Found and run; it ends without waiting for a message, which is a start error.
        EXPECT_EQ(load("onpath.exe"), platform::START_ERROR_NO_ANSWER);
    }
    // The start error alone would not prove that the script ran; the file it writes does.
    EXPECT_TRUE(fs::exists(ran));
}

TEST_F(Programs, StartedProgramInheritsNoSocketOrArenaDescriptor) {
    const platform::testing::TempDir temp("orbis-fd");
    const fs::path dir = temp.path();
    const fs::path out = dir / "fds";
    writeScript(dir / "fdlist", "/bin/ls -l /proc/$$/fd > '" + out.string() + "'");
    // This program holds its message socket and a connection to a running peer.
    ASSERT_GE(load("orbis_core_peer", "holder"), 32);
    // The send makes sure that a connection to the peer is open before the script starts.
    ASSERT_EQ(SendMessage(FindWindow(peer::kClass, "holder"), peer::kAdd, 1, 1), 2);
    {
        ScopedEnv env("PATH", dir.string());
        EXPECT_EQ(load("fdlist"), platform::START_ERROR_NO_ANSWER);
    }
    std::ifstream listing(out);
    std::string all((std::istreambuf_iterator<char>(listing)), std::istreambuf_iterator<char>());
    // An empty listing would let the searches below pass without having checked anything.
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.find("socket:"), std::string::npos) << all;
    // Descriptor 3 of the started program is its start pipe, whatever this program had there: so look
    // at this program's own sockets too.
    int sockets = 0;
    for (auto& fd : fs::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        std::string target = fs::read_symlink(fd.path(), ec).string();
        if (target.rfind("socket:", 0) == 0) {
            ++sockets;
            // The close-on-exec flag is what keeps a descriptor out of a started program, so each
            // socket is checked for it here.
            int flags = fcntl(std::stoi(fd.path().filename().string()), F_GETFD);
            EXPECT_TRUE(flags >= 0 && (flags & FD_CLOEXEC) != 0) << "descriptor " << fd.path().filename();
        }
    }
    EXPECT_GE(sockets, 2) << "the message socket and the connection to the peer";
    EXPECT_EQ(all.find("arena"), std::string::npos) << all;
}

TEST_F(Programs, FailedStartsGiveStartErrorsAndLeaveNothingRunning) {
    ScopedEnv shortStart("ORBIS_START_TIMEOUT_MS", "700");
    for (const char* how : {"exit-before-wait", "stall-before-wait"}) {
        SCOPED_TRACE(how);
        HINSTANCE result = load("orbis_core_peer.exe", how);
        EXPECT_LT(result, 32);
        // 2 would mean that the program was not found; here it was found and started but never
        // became ready.
        EXPECT_NE(result, 2);
        EXPECT_EQ(FindWindow(peer::kClass, how), 0) << "the failed program is not left running";
    }
    // Reaping may come a little after the failed start, so this polls instead of checking once.
    EXPECT_TRUE(waitUntil([] { return zombieChildren() == 0; }));
}

TEST_F(Programs, EndedProgramsAreReaped) {
    HINSTANCE a = load("orbis_core_peer", "a");
    HINSTANCE b = load("orbis_core_peer", "b");
    ASSERT_GE(a, 32);
    ASSERT_GE(b, 32);
    // One peer ends by itself and the other is killed with no chance to clean up; both must stop
    // counting as running and be reaped.
    SendMessage(FindWindow(peer::kClass, "a"), peer::kQuit, 0, 0);
    kill(static_cast<pid_t>(SendMessage(FindWindow(peer::kClass, "b"), peer::kPid, 0, 0)), SIGKILL);
    ASSERT_TRUE(
        waitUntil([&] { return !platform::isInstanceRunning(a) && !platform::isInstanceRunning(b); }));
    EXPECT_TRUE(waitUntil([] { return zombieChildren() == 0; })) << zombieChildren() << " zombies";
}

TEST_F(Programs, FullProgramTableMakesRoomByDroppingCrashedPrograms) {
    auto& p = platform::detail::process();
    int crashed = 0;
    {
        platform::arena::Locked h(*p.arena);
        // Takes every free entry, so the load below can only succeed if entries of crashed
        // programs are dropped.
        for (std::uint32_t slot = 0; slot < platform::arena::kMaxPrograms; ++slot) {
            auto& entry = h->programs[slot];
            if (entry.used != 0) {
                continue;
            }
            // What a crashed program leaves: its entry and instance, its socket gone.
            HINSTANCE instance =
                platform::tables::allocHandle(*h, platform::arena::HandleKind::Instance, 0, slot);
            // Clears whatever an earlier program left in the entry before the few fields that
            // matter are set.
            entry = platform::arena::ProgramEntry{};
            entry.used = 1;
            entry.instance = instance;
            std::snprintf(entry.module, sizeof entry.module, "CRASHED");
            std::snprintf(entry.socketName, sizeof entry.socketName, "gone.sock");
            ++crashed;
        }
    }
    ASSERT_GT(crashed, 0);
    HINSTANCE instance = load("orbis_core_peer", "room");
    ASSERT_GE(instance, 32);
    // The new program looked at this one while it had no instance yet; its sends still name it.
    coretest::seen().clear();
    coretest::answer() = nullptr;
    HWND own = coretest::makeWindow("room test side");
    // The peer sends kBackToTest to this window while it handles kCallBack, so the message is
    // already recorded when this call returns.
    SendMessage(FindWindow(peer::kClass, "room"), peer::kCallBack, own, 0);
    ASSERT_EQ(coretest::messagesOf(own).back(), peer::kBackToTest);
    EXPECT_EQ(coretest::seen().back().sender, instance);
    DestroyWindow(own);
}

TEST_F(Programs, PreviousInstanceIsTheRunningCopyOfTheSameProgramOnly) {
    HINSTANCE first = load("orbis_core_peer.exe", "first");
    HINSTANCE second = load("orbis_core_peer.exe", "second");
    // A different program file whose window has the same class: it gets no previous instance
    // although two other peers are running.
    HINSTANCE other = load("orbis_core_peer2.exe", "other");
    ASSERT_GE(first, 32);
    ASSERT_GE(second, 32);
    ASSERT_GE(other, 32);
    EXPECT_NE(first, second);
    HWND firstWnd = FindWindow(peer::kClass, "first");
    HWND secondWnd = FindWindow(peer::kClass, "second");
    EXPECT_EQ(SendMessage(firstWnd, peer::kPrevious, 0, 0), 0);
    EXPECT_EQ(SendMessage(secondWnd, peer::kPrevious, 0, 0), first);
    EXPECT_EQ(SendMessage(FindWindow(peer::kClass, "other"), peer::kPrevious, 0, 0), 0);
    // Crashed copies do not count.
    for (HWND w : {firstWnd, secondWnd}) {
        // SIGKILL gives the peers no chance to remove their own entries, so the third start has to
        // notice by itself that they are gone.
        kill(static_cast<pid_t>(SendMessage(w, peer::kPid, 0, 0)), SIGKILL);
    }
    // Both windows must be gone before the third copy starts, or it could still be given one of
    // the killed peers as its previous instance.
    ASSERT_TRUE(waitUntil([&] { return IsWindow(firstWnd) == FALSE && IsWindow(secondWnd) == FALSE; }));
    HINSTANCE third = load("orbis_core_peer.exe", "third");
    ASSERT_GE(third, 32);
    EXPECT_EQ(SendMessage(FindWindow(peer::kClass, "third"), peer::kPrevious, 0, 0), 0);
}

} // namespace
