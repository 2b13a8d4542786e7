// SPDX-License-Identifier: GPL-3.0-or-later
// The test peer: a small program of the session started by the tests through LoadModule. Its window
// (class CorePeerClass, title = its command line, or "CorePeer") answers the messages of PeerProtocol.h.
// Command lines "exit-before-wait" and "stall-before-wait" make it fail to start in those two ways;
// "use-heap-and-exit" makes it take and free a few blocks and end (status 4) before its first wait;
// "lock-and-stop" makes it stop itself holding the arena lock (SIGCONT lets it go on and end).
#include "../PeerProtocol.h"
#include "platform/core/Api.h"
#include "platform/core/Process.h"
#include "platform/core/Tables.h"

#include <chrono>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Turns one window into a remote control for a second process: each message makes peerProc do one
// thing here, and its LRESULT carries the outcome back. WINMAIN stores its start-up arguments
// before it creates the window, so the queries for them can be answered from the first message.
// The recorded values and the spare descriptors live in globals because one message leaves them
// for a later one. Some actions deliberately never answer.
HINSTANCE gPrevious = 0;
int gShow = -1;
std::vector<LRESULT> gRecorded;

// Returns 1 when the whole block is zero, 0 when a byte differs, and -1 when the lock fails. The
// length comes from GlobalSize, so any bytes beyond those asked for are checked too.
LRESULT checkZero(HGLOBAL mem) {
    auto* bytes = static_cast<unsigned char*>(GlobalLock(mem));
    if (bytes == nullptr) {
        return -1;
    }
    DWORD size = GlobalSize(mem);
    LRESULT zero = 1;
    for (DWORD i = 0; i < size; ++i) {
        if (bytes[i] != 0) {
            zero = 0;
        }
    }
    GlobalUnlock(mem);
    return zero;
}

// Writes a pattern that depends on position and seed, and returns the number of bytes written,
// which is the size GlobalSize reports. A failed lock gives -1.
LRESULT fill(HGLOBAL mem, long seed) {
    auto* bytes = static_cast<unsigned char*>(GlobalLock(mem));
    if (bytes == nullptr) {
        return -1;
    }
    DWORD size = GlobalSize(mem);
    for (DWORD i = 0; i < size; ++i) {
        bytes[i] = peer::pattern(i, seed);
    }
    GlobalUnlock(mem);
    return size;
}

// Never unlocks: the process waits with the lock held until it is killed, unlike lockAndStop,
// which can go on.
[[noreturn]] void holdLockAndStop() {
    auto& p = platform::detail::process();
    if (!p.arena->lock()) {
        _exit(5);
    }
    // A change left half made: a block whose header says free while its handle still names it.
    HGLOBAL mem = platform::tables::allocBlock(p.arena->header(), 911, GHND, p.instance);
    if (mem != 0) {
        auto* e = platform::tables::entry(p.arena->header(), mem, platform::arena::HandleKind::Memory);
        // The header lies directly in front of the payload, so stepping back by its size reaches
        // it.
        reinterpret_cast<platform::arena::BlockHeader*>(
            platform::tables::blockPayload(p.arena->header(), *e) - sizeof(platform::arena::BlockHeader))
            ->used = 0;
    }
    // The temporary stream is flushed and closed at the end of this statement, before the endless
    // wait. The file appears only after the header was changed; it holds the handle, or 0 if the
    // allocation failed.
    std::ofstream(platform::sessionDirectory() + "/held") << mem << "\n";
    for (;;) {
        pause();
    }
}

// The file is written before the stop, since a stopped process can write nothing; here it holds
// the process id. After SIGCONT, raise returns and the lock is released.
void lockAndStop() {
    auto& p = platform::detail::process();
    if (!p.arena->lock()) {
        _exit(5);
    }
    std::ofstream(platform::sessionDirectory() + "/held") << getpid() << "\n";
    raise(SIGSTOP);
    p.arena->unlock();
}

std::vector<int> gSpare;

// Opens descriptors until open fails and keeps them in gSpare. The result is the total held,
// including those from earlier calls.
LRESULT useUpDescriptors() {
    for (;;) {
        int fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            return static_cast<LRESULT>(gSpare.size());
        }
        gSpare.push_back(fd);
    }
}

// Sleeps first, then gives the milliseconds by which the send deadline has passed; negative means
// time is left. With now at 2,500,000,000 ns and the deadline at 2,450,000,000 ns the result is
// 50. Division truncates towards zero, so 0 means less than a millisecond either way.
LRESULT lateBy(int sleepMs) {
    std::this_thread::sleep_for(std::chrono::milliseconds(sleepMs));
    const std::optional<std::int64_t> deadline = platform::sendDeadlineNs();
    if (!deadline) {
        return peer::kNoDeadline;
    }
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const std::int64_t nowNs = std::int64_t{now.tv_sec} * 1000000000 + now.tv_nsec;
    return static_cast<LRESULT>((nowNs - *deadline) / 1000000);
}

LRESULT peerProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case peer::kAdd:
        return wParam + lParam;
    case peer::kCallBack:
        // Sends back to the test while the test's own message is still unanswered, so both sides
        // are nested. An answer of 5 returns as 50, which shows that it passed through here.
        return SendMessage(static_cast<HWND>(wParam), peer::kBackToTest, 7, lParam) * 10;
    case peer::kRecord:
        gRecorded.push_back(wParam);
        return 0;
    case peer::kRecorded:
        // 0xFFFF asks for the count; any other value is an index, and one past the end gives -1.
        if (wParam == 0xFFFF) {
            return static_cast<LRESULT>(gRecorded.size());
        }
        return wParam < gRecorded.size() ? gRecorded[wParam] : -1;
    case peer::kCheckZero:
        return checkZero(static_cast<HGLOBAL>(wParam));
    case peer::kFill:
        return fill(static_cast<HGLOBAL>(wParam), static_cast<long>(lParam));
    case peer::kAlloc: {
        // The block stays allocated after the reply; kFree with the returned handle releases it. A
        // failed allocation returns 0.
        HGLOBAL mem = GlobalAlloc(GHND | GMEM_DDESHARE, static_cast<DWORD>(lParam));
        if (mem != 0) {
            fill(mem, wParam);
        }
        return mem;
    }
    case peer::kFree:
        return GlobalFree(static_cast<HGLOBAL>(wParam));
    case peer::kHang:
        for (;;) {
            pause();
        }
    case peer::kDieNow:
        // Ends without running destructors or exit handlers, so none of this program's own cleanup
        // happens.
        _exit(3);
    case peer::kHoldLock:
        // Does not return, so control cannot fall into the next case.
        holdLockAndStop();
    case peer::kPrevious:
        return gPrevious;
    case peer::kShow:
        return gShow;
    case peer::kSender:
        return platform::senderInstance();
    case peer::kPostThenSend:
        // The posted message is issued first and the sent one second, with 1 and 2 marking that
        // order, so the receiver can tell which reaches it first.
        PostMessage(static_cast<HWND>(wParam), peer::kPostedToTest, 1, 0);
        return SendMessage(static_cast<HWND>(wParam), peer::kSentToTest, 2, 0);
    case peer::kQuit:
        // Destroying the window brings WM_DESTROY, whose quit message ends the loop in WINMAIN.
        DestroyWindow(wnd);
        return 0;
    case peer::kAtom:
        return RegisterWindowMessage("CoreTest-Shared");
    case peer::kPid:
        return getpid();
    case peer::kLockAndStop:
        lockAndStop();
        return 0;
    case peer::kUseUpDescriptors:
        return useUpDescriptors();
    case peer::kFreeDescriptors:
        for (int fd : gSpare) {
            close(fd);
        }
        // Forgetting the closed numbers keeps a second kFreeDescriptors from closing descriptors
        // that have since been reused.
        gSpare.clear();
        return 0;
    case peer::kLateBy:
        return lateBy(static_cast<int>(wParam));
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProc(wnd, msg, wParam, lParam);
    }
}

} // namespace

// Status 2 means the class was not registered and 3 that there is no window. The special command
// lines are looked at only after the window exists, so those runs leave a window that has never
// fetched a message.
int WINMAIN(HINSTANCE instance, HINSTANCE previous, LPSTR cmdLine, int showCmd) {
    gPrevious = previous;
    gShow = showCmd;
    std::string line = cmdLine;
    WNDCLASS wc{};
    wc.lpfnWndProc = peerProc;
    wc.hInstance = instance;
    wc.lpszClassName = peer::kClass;
    if (RegisterClass(&wc) == 0) {
        return 2;
    }
    HWND wnd = CreateWindow(peer::kClass, line.empty() ? "CorePeer" : line.c_str(), WS_OVERLAPPEDWINDOW, 0, 0,
                            100, 100, 0, 0, instance, nullptr);
    if (wnd == 0) {
        return 3;
    }
    if (line == "exit-before-wait") {
        return 4;
    }
    if (line == "lock-and-stop") {
        lockAndStop(); // a program stopped in the lock, for trying the others by hand
        return 4;
    }
    if (line == "use-heap-and-exit") {
        // Takes, writes and frees blocks of several sizes, as a program's first calls do.
        for (DWORD bytes : {DWORD{16}, DWORD{911}, DWORD{65536}, DWORD{1} << 20}) {
            HGLOBAL mem = GlobalAlloc(GHND, bytes);
            auto* p = static_cast<unsigned char*>(GlobalLock(mem));
            if (p == nullptr) {
                return 6;
            }
            p[0] = 1;
            // Touches the last byte as well as the first, so both ends must be writable: for 911
            // bytes that is index 910.
            p[bytes - 1] = 2;
            GlobalUnlock(mem);
            GlobalFree(mem);
        }
        return 4;
    }
    if (line == "stall-before-wait") {
        for (;;) {
            pause();
        }
    }
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    // After the quit message, wParam holds the code given to PostQuitMessage, which is 0 here.
    return static_cast<int>(msg.wParam);
}
