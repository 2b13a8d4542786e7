// SPDX-License-Identifier: GPL-3.0-or-later
// A hostile program of the same user against the real server and a platform program (the core's test
// peer): packets too short and too long, random frames, greetings that claim another program, frames
// before any greeting, idle connections, random messages and stale or unknown handles. Both keep
// serving, the database keeps its records, and a third program's block keeps its bytes. Also: a call
// made while a stopped program holds the session's shared memory gives -1 instead of freezing.
#include "dbclient/DbTalk.h"
#include "dbprotocol/Protocol.h"
#include "platform/core/Channel.h"
#include "platform/core/Process.h"
#include "platform/core/Tables.h"
#include "platform/core/testing/TempSession.h"
#include "tests/db/Harness.h"
#include "tests/platform_core/PeerProtocol.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <poll.h>
#include <random>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace dbtest;
using platform::detail::Frame;
using platform::detail::FrameKind;

namespace {

constexpr INT16 CITY = 911;
using City = std::array<char, CITY>;

City city(const char* pos, const char* name) {
    City c{};
    std::strcpy(c.data(), pos);
    std::strcpy(c.data() + 8, name);
    return c;
}

HINSTANCE ownerOf(HWND wnd) {
    platform::arena::Locked h(*platform::detail::process().arena);
    const platform::arena::WindowEntry* w = h ? platform::tables::window(*h, wnd) : nullptr;
    return w == nullptr ? HINSTANCE{0} : w->owner;
}

std::string socketOf(HINSTANCE instance) {
    platform::arena::Locked h(*platform::detail::process().arena);
    const platform::arena::ProgramEntry* p = h ? platform::tables::program(*h, instance) : nullptr;
    return p == nullptr ? std::string() : platform::sessionDirectory() + "/" + p->socketName;
}

pid_t pidOf(HINSTANCE instance) {
    platform::arena::Locked h(*platform::detail::process().arena);
    const platform::arena::ProgramEntry* p = h ? platform::tables::program(*h, instance) : nullptr;
    return p == nullptr ? 0 : p->pid;
}

int connectTo(const std::string& path) {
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

void sendBytes(int fd, const void* data, std::size_t n) {
    (void)::send(fd, data, n, MSG_NOSIGNAL | MSG_DONTWAIT);
}

// Messages no window may be sent by just anyone in this test: those that end a program, and the test
// peer's own commands that stop, end or lock it.
bool harmless(UINT msg) {
    return msg != WM_DESTROY && msg != WM_CLOSE && msg != WM_QUIT && !(msg > WM_USER && msg <= WM_USER + 60);
}

class HostilePeer : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(DBOPEN(ownerWindow(), db_.directory().c_str(), DICTIONARY_NAME, &hdb_), 0);
        for (const char* pos : {"10*10", "20*20", "30*30"}) {
            City c = city(pos, pos);
            ASSERT_EQ(XDBRECORDADD(hdb_, "City2", c.data(), CITY), 0);
        }
        const WORD show[2] = {2, SW_HIDE};
        LOADPARMS parms{0, "target", show, nullptr};
        ASSERT_GE(LoadModule("orbis_core_peer.exe", &parms), 32);
        parms.lpszCmdLine = "third";
        ASSERT_GE(LoadModule("orbis_core_peer.exe", &parms), 32);
        target_ = FindWindow(peer::kClass, "target");
        third_ = FindWindow(peer::kClass, "third");
        ASSERT_NE(target_, 0);
        ASSERT_NE(third_, 0);
        thirdBlock_ = static_cast<HGLOBAL>(SendMessage(third_, peer::kAlloc, 7, 911));
        ASSERT_NE(thirdBlock_, 0);
        stale_ = GlobalAlloc(GHND, 105);
        GlobalFree(stale_);
    }
    void TearDown() override {
        for (int fd : idle_) {
            close(fd);
        }
        if (hdb_ != 0 && IsWindow(hdb_)) {
            DBCLOSE(hdb_);
        }
        platform::testing::TempSession::endOtherPrograms();
    }

    // Everything still as it was: both programs answer, the records are there, the block intact.
    void expectUnharmed() {
        EXPECT_EQ(IsWindow(hdb_), TRUE) << "the server ended";
        EXPECT_EQ(platform::trySendMessage(target_, peer::kAdd, 2, 3), std::optional<LRESULT>(5))
            << "the program does not answer";
        int records = 0;
        City c{};
        for (LONG s = XDBRECORDGETFIRST(hdb_, "City2", "pos", c.data(), CITY); s == 0;
             s = XDBRECORDGETNEXT(hdb_, "City2", "pos", c.data(), CITY)) {
            ++records;
        }
        EXPECT_EQ(records, 3) << "the database lost or gained records";
        EXPECT_EQ(GlobalSize(thirdBlock_), 911u) << "a third program's block was freed";
        auto* bytes = static_cast<const unsigned char*>(GlobalLock(thirdBlock_));
        ASSERT_NE(bytes, nullptr);
        for (std::size_t i = 0; i < 911; ++i) {
            ASSERT_EQ(bytes[i], peer::pattern(i, 7)) << "a third program's block was written, byte " << i;
        }
        GlobalUnlock(thirdBlock_);
    }

    // One hostile connection after another to the program's socket.
    void attackSocket(HINSTANCE victim, HWND victimWindow, std::mt19937& rng) {
        const std::string path = socketOf(victim);
        ASSERT_FALSE(path.empty());
        const HINSTANCE thirdInstance = ownerOf(third_);
        std::vector<unsigned char> junk(70000);
        for (int round = 0; round < 300; ++round) {
            int fd = connectTo(path);
            if (fd < 0) {
                continue;
            }
            for (auto& b : junk) {
                b = static_cast<unsigned char>(rng());
            }
            Frame f{};
            std::memcpy(&f, junk.data(), sizeof f);
            switch (round % 6) {
            case 0: // too short
                sendBytes(fd, junk.data(), 1 + rng() % (sizeof(Frame) - 1));
                break;
            case 1: // too long, its first bytes a good greeting
                f.kind = FrameKind::Hello;
                f.sender = platform::currentInstance();
                std::memcpy(junk.data(), &f, sizeof f);
                sendBytes(fd, junk.data(), sizeof(Frame) + 1 + rng() % 60000);
                break;
            case 2: // a greeting that claims another program, then a request in its name
                f.kind = FrameKind::Hello;
                f.sender = round % 12 == 2 ? thirdInstance : static_cast<HINSTANCE>(rng());
                sendBytes(fd, &f, sizeof f);
                f.kind = FrameKind::Send;
                f.hwnd = victimWindow;
                f.msg = RegisterWindowMessage("CDBW");
                f.wParam = rng() % 2 == 0 ? thirdBlock_ : stale_;
                sendBytes(fd, &f, sizeof f);
                break;
            case 3: // frames with no greeting: they come from no program
                f.kind = static_cast<FrameKind>(2 + rng() % 3);
                f.hwnd = victimWindow;
                if (!harmless(f.msg)) {
                    f.msg = WM_USER + 100;
                }
                sendBytes(fd, &f, sizeof f);
                break;
            case 4: { // random frames behind this program's own greeting
                Frame hello{};
                hello.kind = FrameKind::Hello;
                hello.sender = platform::currentInstance();
                sendBytes(fd, &hello, sizeof hello);
                for (int i = 0; i < 20; ++i) {
                    Frame r{};
                    std::memcpy(&r, junk.data() + i * sizeof r, sizeof r);
                    r.kind = static_cast<FrameKind>(rng() % 6);
                    r.hwnd = rng() % 2 == 0 ? victimWindow : static_cast<HWND>(rng());
                    if (!harmless(r.msg)) {
                        r.msg = WM_USER + 100;
                    }
                    sendBytes(fd, &r, sizeof r);
                }
                break;
            }
            default: // says nothing, and stays
                idle_.push_back(fd);
                fd = -1;
                break;
            }
            if (fd >= 0) {
                close(fd);
            }
            if (round % 25 == 0) {
                platform::serveIncoming();
            }
        }
    }

    Database db_;
    HWND hdb_ = 0;
    HWND target_ = 0;
    HWND third_ = 0;
    HGLOBAL thirdBlock_ = 0;
    HGLOBAL stale_ = 0;
    std::vector<int> idle_;
};

TEST_F(HostilePeer, RawPacketsNeitherEndNorMisleadTheServerOrAProgram) {
    std::mt19937 rng(14);
    for (HWND victim : {hdb_, target_}) {
        SCOPED_TRACE(victim == hdb_ ? "the server" : "a platform program");
        ASSERT_NO_FATAL_FAILURE(attackSocket(ownerOf(victim), victim, rng));
        expectUnharmed();
    }
}

TEST_F(HostilePeer, RandomMessagesAndStaleHandlesAreAnsweredSafely) {
    std::mt19937 rng(41);
    const UINT cdbw = RegisterWindowMessage("CDBW");
    for (int i = 0; i < 3000; ++i) {
        UINT msg = static_cast<UINT>(rng() % 0x10000);
        if (!harmless(msg)) {
            msg = WM_USER + 100;
        }
        const WPARAM handles[] = {static_cast<WPARAM>(rng() & 0xFFFF), stale_, 0, 0xFFFF};
        WPARAM w = handles[rng() % 4];
        if (w == thirdBlock_) {
            w = stale_; // a block named on purpose is another program's fault to handle (its owner check)
        }
        const LPARAM l = static_cast<LPARAM>(static_cast<std::int32_t>(rng()));
        platform::trySendMessage(target_, msg, w, l);
        platform::trySendMessage(hdb_, i % 3 == 0 ? cdbw : msg, w, l);
        if (i % 10 == 0) {
            PostMessage(target_, msg, w, l);
            PostMessage(hdb_, msg, w, l);
        }
    }
    // Stale and unknown handles given to a program's own block services.
    for (WPARAM h : {static_cast<WPARAM>(stale_), WPARAM{0}, WPARAM{1}, WPARAM{31}, WPARAM{0xFFFF}}) {
        EXPECT_EQ(SendMessage(target_, peer::kCheckZero, h, 0), -1) << "handle " << h;
        EXPECT_EQ(SendMessage(target_, peer::kFill, h, 0), -1) << "handle " << h;
    }
    // Request blocks of random bytes, of every size up to a few times the request's.
    for (int i = 0; i < 500; ++i) {
        const auto size = static_cast<DWORD>(1 + rng() % 400);
        HGLOBAL request = GlobalAlloc(GMEM_DDESHARE | GMEM_MOVEABLE, size);
        auto* bytes = static_cast<unsigned char*>(GlobalLock(request));
        for (DWORD b = 0; b < size; ++b) {
            bytes[b] = static_cast<unsigned char>(rng());
        }
        // An operation number, mostly a real one; not the open or the close, which the opener may ask.
        bytes[0] = static_cast<unsigned char>(2 + rng() % 38);
        bytes[1] = 0;
        GlobalUnlock(request);
        EXPECT_TRUE(platform::trySendMessage(hdb_, cdbw, request, 0).has_value()) << "request " << i;
    }
    expectUnharmed();
}

TEST_F(HostilePeer, CallWhileAStoppedProgramHoldsTheSharedMemoryGivesMinusOne) {
    setenv("ORBIS_LOCK_TIMEOUT_MS", "1000", 1);
    const pid_t thirdPid = pidOf(ownerOf(third_));
    const std::string marker = platform::sessionDirectory() + "/held";
    ASSERT_EQ(PostMessage(third_, peer::kLockAndStop, 0, 0), TRUE);
    ASSERT_TRUE(waitUntil([&] { return std::filesystem::exists(marker); }));
    ASSERT_TRUE(waitUntil([&] {
        std::ifstream in("/proc/" + std::to_string(thirdPid) + "/stat");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        auto close = text.rfind(')');
        return close != std::string::npos && text.size() > close + 2 && text[close + 2] == 'T';
    }));
    testing::internal::CaptureStderr();
    City c{};
    char key[8] = "20*20";
    const auto since = std::chrono::steady_clock::now();
    const LONG status = XDBRECORDGETBYKEY(hdb_, "City2", "pos", c.data(), CITY, key, 8);
    const auto took = std::chrono::steady_clock::now() - since;
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, dbprotocol::ST_NO_SERVER);
    EXPECT_LT(took, std::chrono::seconds(5)) << "the call waited on and on";
    EXPECT_NE(said.find("process " + std::to_string(thirdPid)), std::string::npos) << said;
    ::kill(thirdPid, SIGCONT);
    ASSERT_TRUE(
        waitUntil([&] { return XDBRECORDGETBYKEY(hdb_, "City2", "pos", c.data(), CITY, key, 8) == 0; }));
    EXPECT_STREQ(c.data() + 8, "20*20");
    unsetenv("ORBIS_LOCK_TIMEOUT_MS");
}

} // namespace
