// SPDX-License-Identifier: GPL-3.0-or-later
// Two programs of one session: this test program and the test peer, started by LoadModule.
#include "PeerHelpers.h"
#include "Recorder.h"
#include "platform/core/Process.h"
#include "platform/core/Tables.h"
#include "platform/core/testing/TempSession.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>

using coretest::elapsedMs;
using coretest::ScopedEnv;
using coretest::waitUntil;
using Clock = std::chrono::steady_clock;

namespace {

// Each test gets a window of its own and a freshly started peer program with one window. Tests
// talk to the peer by sending it peer:: messages, and what the peer sends back reaches the test's
// window, where the recorder notes it and the answer function may supply a result. The recorder's
// list and answer function are shared by all tests in the process, so SetUp resets both before
// anything is started.
class BetweenPrograms : public ::testing::Test {
  protected:
    void SetUp() override {
        coretest::seen().clear();
        coretest::answer() = [](HWND, UINT msg, WPARAM w, LPARAM l) -> std::optional<LRESULT> {
            if (msg == peer::kBackToTest) {
                return w + l;
            }
            return std::nullopt;
        };
        own = coretest::makeWindow("test side");
        ASSERT_NE(own, 0);
        instance = coretest::load("orbis_core_peer.exe", "peer one");
        // Numbers below 32 are start errors, not instances. A failed assertion here skips the test
        // body, but TearDown still runs.
        ASSERT_GE(instance, 32) << "start error " << instance;
        wnd = coretest::windowOfInstance(own, instance);
        ASSERT_NE(wnd, 0);
    }
    void TearDown() override {
        // The peer is ended first, so that it can't put new messages in the queue while the loop
        // below empties it. Anything left there would be met by the next test in this process.
        platform::testing::TempSession::endOtherPrograms();
        DestroyWindow(own);
        MSG m;
        while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) {
        }
    }
    // Asks the peer itself, so it works only while the peer still answers: take the number before
    // hanging, blocking or killing it.
    pid_t peerPid() { return static_cast<pid_t>(SendMessage(wnd, peer::kPid, 0, 0)); }

    HWND own = 0;
    HINSTANCE instance = 0;
    HWND wnd = 0;
};

TEST_F(BetweenPrograms, StartedProgramIsFoundByClassTitleAndInstance) {
    EXPECT_EQ(FindWindow(peer::kClass, "peer one"), wnd);
    // The class is found whatever the case of its letters.
    EXPECT_EQ(FindWindow("corepeerclass", "peer one"), wnd);
    // A title must match as a whole; the beginning of one is not enough.
    EXPECT_EQ(FindWindow(peer::kClass, "peer"), 0);
    EXPECT_EQ(GetWindowWord(wnd, GWW_HINSTANCE), instance);
    EXPECT_EQ(GetParent(wnd), 0);
    EXPECT_EQ(IsWindow(wnd), TRUE);
    EXPECT_EQ(SendMessage(wnd, peer::kShow, 0, 0), SW_HIDE);
    char title[32];
    // The length is counted without the closing zero: "peer one" is 8.
    EXPECT_EQ(GetWindowText(wnd, title, sizeof title), 8);
    EXPECT_STREQ(title, "peer one");
    char cls[32];
    GetClassName(wnd, cls, sizeof cls);
    EXPECT_STREQ(cls, peer::kClass);
    // Both programs' windows are in one order, newest first.
    EXPECT_EQ(GetWindow(own, GW_HWNDFIRST), wnd);
    EXPECT_EQ(GetWindow(wnd, GW_HWNDNEXT), own);
}

TEST_F(BetweenPrograms, SendAnswersAndPostedMessagesArriveInOrder) {
    EXPECT_EQ(SendMessage(wnd, peer::kAdd, 40, 2), 42);
    EXPECT_EQ(platform::trySendMessage(wnd, peer::kAdd, 0, 0), std::optional<LRESULT>(0))
        << "an answer of 0 is an answer";
    // 1 + 0x7FFFFFFF is one more than a signed 32-bit number holds, so a result cut to 32 bits
    // would come back negative.
    EXPECT_EQ(SendMessage(wnd, peer::kAdd, 1, 0x7FFFFFFF), 0x80000000LL) << "lParam and result keep 64 bits";
    for (WPARAM i = 1; i <= 50; ++i) {
        ASSERT_EQ(PostMessage(wnd, peer::kRecord, i, 0), TRUE);
    }
    // Index 0xFFFF asks for the number of records, and a smaller index for the record at that
    // place. Posting doesn't wait for the peer, so the count is polled until all 50 have been
    // handled.
    ASSERT_TRUE(waitUntil([&] { return SendMessage(wnd, peer::kRecorded, 0xFFFF, 0) == 50; }));
    for (WPARAM i = 0; i < 50; ++i) {
        ASSERT_EQ(SendMessage(wnd, peer::kRecorded, i, 0), static_cast<LRESULT>(i + 1)) << "position " << i;
    }
    EXPECT_EQ(SendMessage(wnd, peer::kSender, 0, 0), platform::currentInstance());
    EXPECT_EQ(SendMessage(wnd, peer::kAtom, 0, 0), RegisterWindowMessage("coretest-shared"));
}

TEST_F(BetweenPrograms, MessagesCarryingThisProgramsPointersAreRefused) {
    char text[] = "a text only this program can read";
    for (UINT msg : {WM_SETTEXT, WM_GETTEXT, WM_CREATE}) {
        SCOPED_TRACE(msg);
        // An address means nothing in another program's memory. The send gives no value at all,
        // which differs from an answer of 0.
        EXPECT_FALSE(
            platform::trySendMessage(wnd, msg, sizeof text, reinterpret_cast<LPARAM>(text)).has_value());
        // The post itself reports TRUE, so that the message did no harm can be seen only from the
        // peer afterwards: it still answers and its title is unchanged.
        EXPECT_EQ(PostMessage(wnd, msg, sizeof text, reinterpret_cast<LPARAM>(text)), TRUE);
    }
    // A post after them is handled after them: once it is, the peer has seen them all.
    ASSERT_EQ(PostMessage(wnd, peer::kRecord, 99, 0), TRUE);
    ASSERT_TRUE(waitUntil([&] { return SendMessage(wnd, peer::kRecorded, 0xFFFF, 0) == 1; }));
    EXPECT_EQ(SendMessage(wnd, peer::kAdd, 2, 3), 5) << "the peer survived";
    char title[32];
    GetWindowText(wnd, title, sizeof title);
    EXPECT_STREQ(title, "peer one");
}

TEST_F(BetweenPrograms, SendWhileTheOtherSideSendsBack) {
    // The peer, handling our send, sends to our window; we answer it while we wait.
    EXPECT_EQ(SendMessage(wnd, peer::kCallBack, own, 5), (7 + 5) * 10);
    ASSERT_EQ(coretest::messagesOf(own).back(), peer::kBackToTest);
    EXPECT_EQ(coretest::seen().back().sender, instance) << "senderInstance() names the peer";
    // The sender is known only while a message is being handled; here it is 0 again.
    EXPECT_EQ(platform::senderInstance(), 0);
}

TEST_F(BetweenPrograms, WaitingSenderServesSentMessagesButQueuesPostedOnes) {
    // Drops what SetUp caused, so the comparison below sees only the messages of this exchange.
    coretest::seen().clear();
    EXPECT_EQ(SendMessage(wnd, peer::kPostThenSend, own, 0), 0);
    // The peer posts first and sends second, yet only the sent message has been handled when our
    // send returns.
    EXPECT_EQ(coretest::messagesOf(own), std::vector<UINT>{peer::kSentToTest});
    MSG m;
    // The filter lets only the posted message through, and PM_NOREMOVE leaves it queued for
    // TearDown to drain.
    ASSERT_TRUE(waitUntil(
        [&] { return PeekMessage(&m, own, peer::kPostedToTest, peer::kPostedToTest, PM_NOREMOVE); }));
    EXPECT_EQ(m.wParam, 1);
}

TEST_F(BetweenPrograms, BlocksAreSharedByHandle) {
    // GHND asks for zeroed memory, which the peer checks through the same handle before it fills
    // the block.
    HGLOBAL mine = GlobalAlloc(GHND | GMEM_DDESHARE, 911);
    ASSERT_NE(mine, 0);
    EXPECT_EQ(SendMessage(wnd, peer::kCheckZero, mine, 0), 1);
    EXPECT_EQ(SendMessage(wnd, peer::kFill, mine, 3), 911);
    auto* bytes = static_cast<unsigned char*>(GlobalLock(mine));
    for (std::size_t i = 0; i < 911; ++i) {
        ASSERT_EQ(bytes[i], peer::pattern(i, 3)) << "byte " << i;
    }
    GlobalUnlock(mine);

    struct Case {
        // The size stays 64 bits wide here: 0xFFFF8000 is the positive number 4294934592, not
        // -32768, and must be refused as too large. A size of 0 is refused too.
        LPARAM size;
        bool served;
    } cases[] = {{1, true}, {8, true}, {32767, true}, {static_cast<LPARAM>(0xFFFF8000u), false}, {0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("size " + std::to_string(c.size));
        auto theirs = static_cast<HGLOBAL>(SendMessage(wnd, peer::kAlloc, 9, c.size));
        if (!c.served) {
            EXPECT_EQ(theirs, 0);
            continue;
        }
        ASSERT_NE(theirs, 0);
        EXPECT_EQ(GlobalSize(theirs), static_cast<DWORD>(c.size));
        bytes = static_cast<unsigned char*>(GlobalLock(theirs));
        ASSERT_NE(bytes, nullptr);
        EXPECT_EQ(bytes[0], peer::pattern(0, 9));
        // The last byte shows that the whole block can be reached; for size 1 it is the same byte
        // as the first.
        EXPECT_EQ(bytes[c.size - 1], peer::pattern(static_cast<std::size_t>(c.size - 1), 9));
        GlobalUnlock(theirs);
        // Either program may free a block, whoever made it. GlobalFree returns 0 on success and
        // the handle itself on failure, which is what the peer's second attempt must return.
        EXPECT_EQ(GlobalFree(theirs), 0);
        EXPECT_EQ(SendMessage(wnd, peer::kCheckZero, theirs, 0), -1) << "a stale handle fails in the peer";
        EXPECT_EQ(SendMessage(wnd, peer::kFree, theirs, 0), theirs);
    }
    GlobalFree(mine);
}

TEST_F(BetweenPrograms, KilledProgramIsGoneAndSendsReturnPromptly) {
    // With a limit of 30 s, finishing within 5 s shows that the sends failed because the peer's
    // end was noticed, not because time ran out.
    ScopedEnv longLimit("ORBIS_SEND_TIMEOUT_MS", "30000");
    auto block = static_cast<HGLOBAL>(SendMessage(wnd, peer::kAlloc, 1, 100));
    ASSERT_NE(block, 0);
    std::string socketFile;
    {
        // The table entry is read under the arena lock and the name is copied out. The braces
        // release the lock before the kill and the waits, during which the arena has to be free
        // for others.
        platform::arena::Locked h(*platform::detail::process().arena);
        socketFile = platform::sessionDirectory() + "/" + platform::tables::program(*h, instance)->socketName;
    }
    ASSERT_TRUE(std::filesystem::exists(socketFile));
    // The argument is evaluated first, so the peer still answers the question for its number
    // before the signal goes out.
    ASSERT_EQ(kill(peerPid(), SIGKILL), 0);
    ASSERT_TRUE(waitUntil([&] { return IsWindow(wnd) == FALSE; }));
    EXPECT_FALSE(std::filesystem::exists(socketFile)) << "the crashed program's socket file is left";
    auto start = Clock::now();
    EXPECT_FALSE(platform::trySendMessage(wnd, peer::kAdd, 1, 1).has_value());
    EXPECT_EQ(SendMessage(wnd, peer::kAdd, 1, 1), 0);
    EXPECT_EQ(PostMessage(wnd, peer::kAdd, 1, 1), FALSE);
    // The bound covers the two sends and the post together.
    EXPECT_LT(elapsedMs(start), 5000);
    EXPECT_EQ(FindWindow(peer::kClass, nullptr), 0);
    EXPECT_EQ(GlobalSize(block), 0u) << "an ended program's blocks are freed";
    EXPECT_FALSE(platform::isInstanceRunning(instance));
}

TEST_F(BetweenPrograms, ProgramEndingDuringTheSendFailsPromptly) {
    ScopedEnv longLimit("ORBIS_SEND_TIMEOUT_MS", "30000");
    auto start = Clock::now();
    // Here the peer ends while it is handling the message, after the send was delivered; the
    // caller must get no value, well before the 30 s limit.
    EXPECT_FALSE(platform::trySendMessage(wnd, peer::kDieNow, 0, 0).has_value());
    EXPECT_LT(elapsedMs(start), 5000);
    EXPECT_TRUE(waitUntil([&] { return IsWindow(wnd) == FALSE; }));
}

TEST_F(BetweenPrograms, ProgramThatStopsAnsweringFailsAtTheTimeLimit) {
    ScopedEnv shortLimit("ORBIS_SEND_TIMEOUT_MS", "300");
    auto start = Clock::now();
    EXPECT_FALSE(platform::trySendMessage(wnd, peer::kHang, 0, 0).has_value());
    long took = elapsedMs(start);
    // 10 ms of slack below the 300 ms limit allows for rounding in the clocks.
    EXPECT_GE(took, 290);
    EXPECT_LT(took, 5000);
    EXPECT_EQ(IsWindow(wnd), TRUE) << "a program that does not answer is still running";
    start = Clock::now();
    // The peer still hangs, so a plain send waits out its limit once more and then gives 0, which
    // can't be told from an answer of 0.
    EXPECT_EQ(SendMessage(wnd, peer::kAdd, 1, 1), 0);
    EXPECT_GE(elapsedMs(start), 290);
}

// The receiver is told when its sender's time limit ends; the sender waits a margin past it, so that an
// answer made after the deadline but within the margin is still taken, and one after it is not.
TEST_F(BetweenPrograms, ASendCarriesItsDeadlineAndIsWaitedForAMarginPastIt) {
    ScopedEnv limit("ORBIS_SEND_TIMEOUT_MS", "500");
    ScopedEnv margin("ORBIS_SEND_MARGIN_MS", "1500");
    struct Case {
        int answerAfterMs;
        bool answered;
        long lateAtLeastMs; // how far past the deadline the peer answers, when it does
        long lateAtMostMs;
    };
    // The sender gives up at 500 + 1500 = 2000 ms. An answer at 1000 ms is about 500 ms past the
    // deadline and still taken; one at 2600 ms is too late. That case stands last because the peer
    // may still be busy with it when the sender has gone on.
    const Case cases[] = {
        {0, true, -500, -1},     // at once: before the deadline
        {1000, true, 400, 1000}, // past the deadline, within the margin
        {2600, false, 0, 0},     // past the margin too: the sender has given up
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answerAfterMs);
        const auto start = Clock::now();
        const std::optional<LRESULT> late =
            platform::trySendMessage(wnd, peer::kLateBy, static_cast<WPARAM>(c.answerAfterMs), 0);
        const long took = elapsedMs(start);
        // Must stop the test on a mismatch, since late is dereferenced below when an answer was
        // expected.
        ASSERT_EQ(late.has_value(), c.answered);
        if (c.answered) {
            // kNoDeadline is the peer's reply when it was told no deadline, so it must be ruled
            // out before the value is read as milliseconds.
            EXPECT_NE(*late, peer::kNoDeadline);
            EXPECT_GE(*late, c.lateAtLeastMs);
            EXPECT_LE(*late, c.lateAtMostMs);
        } else {
            EXPECT_GE(took, 1990) << "gave up before the deadline and its margin";
            // The bound lies just below 2600 ms, so a sender that waited for the late answer would
            // exceed it.
            EXPECT_LT(took, 2590) << "waited for an answer past the margin";
        }
    }
}

// Only a message sent by another program has a deadline, and only while it is handled.
TEST_F(BetweenPrograms, TheDeadlineIsThatOfTheSendBeingHandled) {
    std::vector<std::optional<std::int64_t>> told;
    // Replaces the fixture's answer function and notes the deadline seen during each message. It
    // holds a reference to told, so it must be removed before told is destroyed.
    coretest::answer() = [&](HWND, UINT msg, WPARAM w, LPARAM l) -> std::optional<LRESULT> {
        told.push_back(platform::sendDeadlineNs());
        return msg == peer::kBackToTest ? std::optional<LRESULT>(w + l) : std::nullopt;
    };
    EXPECT_FALSE(platform::sendDeadlineNs().has_value()) << "outside any send";
    SendMessage(own, peer::kBackToTest, 1, 1);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_FALSE(told[0].has_value()) << "a send within the program waits as long as it takes";

    // The peer, serving our send, sends back: that send carries the peer's own deadline (its limit is
    // the default 5 s).
    timespec before{};
    // The clock is read before the send, so the peer's deadline, set a little later, is about 5 s
    // after it; the bounds of 4 s and 6 s leave room for delays. The monotonic clock is one for
    // the whole system, so times from both programs can be compared.
    clock_gettime(CLOCK_MONOTONIC, &before);
    EXPECT_EQ(SendMessage(wnd, peer::kCallBack, own, 5), (7 + 5) * 10);
    // One entry from the send within the program and one from the peer's send back.
    ASSERT_EQ(told.size(), 2u);
    ASSERT_TRUE(told[1].has_value());
    const std::int64_t sentNs = std::int64_t{before.tv_sec} * 1000000000 + before.tv_nsec;
    EXPECT_GT(*told[1], sentNs + std::int64_t{4000} * 1000000);
    EXPECT_LE(*told[1], sentNs + std::int64_t{6000} * 1000000);
    EXPECT_FALSE(platform::sendDeadlineNs().has_value()) << "the send has been answered";
    coretest::answer() = nullptr; // told goes out of scope
}

TEST_F(BetweenPrograms, PostsToAProgramThatStoppedReadingFailOnceItsQueueIsFull) {
    ScopedEnv shortLimit("ORBIS_SEND_TIMEOUT_MS", "300");
    // Gets the peer to stop reading first; the send is given up after its limit while the peer
    // stays stuck.
    ASSERT_FALSE(platform::trySendMessage(wnd, peer::kHang, 0, 0).has_value());
    int posted = 0;
    auto start = Clock::now();
    // Ends at the first refused post. The count of 100000 only keeps the loop finite should posts
    // never fail.
    while (posted < 100000 && PostMessage(wnd, peer::kRecord, 1, 0) == TRUE) {
        ++posted;
    }
    EXPECT_LT(posted, 100000) << "posts never failed";
    EXPECT_GT(posted, 0);
    EXPECT_LT(elapsedMs(start), 10000) << "posts waited on and on";
    EXPECT_EQ(IsWindow(wnd), TRUE);
}

TEST_F(BetweenPrograms, WatcherHearsWhenTheProgramEnds) {
    int ended = 0;
    platform::watchInstance(instance, [&] { ++ended; });
    EXPECT_EQ(SendMessage(wnd, peer::kAdd, 1, 1), 2);
    // A condition that is never true just keeps the message loop turning for 50 ms, so a wrongly
    // fired watcher would have its chance to run.
    waitUntil([&] { return false; }, 50);
    EXPECT_EQ(ended, 0) << "fired while the program runs";
    PostMessage(wnd, peer::kQuit, 0, 0); // ends normally
    ASSERT_TRUE(waitUntil([&] { return ended == 1; }));
    EXPECT_EQ(IsWindow(wnd), FALSE);
    // Watching a program that has already ended tells at the next turn of the loop.
    int late = 0;
    platform::watchInstance(instance, [&] { ++late; });
    ASSERT_TRUE(waitUntil([&] { return late == 1; }));
    // Another 50 ms of turning the loop, to catch a watcher that fires a second time.
    waitUntil([&] { return false; }, 50);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(late, 1);
}

TEST_F(BetweenPrograms, WatcherWakesAWaitingGetMessage) {
    int ended = 0;
    platform::watchInstance(instance, [&] {
        ++ended;
        PostQuitMessage(0);
    });
    ASSERT_EQ(kill(peerPid(), SIGKILL), 0);
    MSG m;
    // GetMessage returns 0 only for the quit message, which the watcher posts. If the peer's end
    // didn't wake the wait, this loop would never finish.
    while (GetMessage(&m, 0, 0, 0)) { // returns only through the watcher's quit
        DispatchMessage(&m);
    }
    EXPECT_EQ(ended, 1);
}

TEST_F(BetweenPrograms, ProgramKilledHoldingTheArenaLockIsRepairedByTheNext) {
    auto block = static_cast<HGLOBAL>(SendMessage(wnd, peer::kAlloc, 1, 500));
    ASSERT_NE(block, 0);
    const std::string marker = platform::sessionDirectory() + "/held";
    // Taken now, because the peer can't be asked once it sits in the lock.
    const pid_t pid = peerPid();
    // Posted, not sent: a send would wait for an answer while the peer holds the lock. The marker
    // file is the sign that the lock is taken.
    ASSERT_EQ(PostMessage(wnd, peer::kHoldLock, 0, 0), TRUE);
    ASSERT_TRUE(waitUntil([&] { return std::ifstream(marker).good(); }));
    HGLOBAL halfMade = 0;
    // The file holds the handle of the block the peer was making. If no number can be read,
    // halfMade is 0 and the check on it below is skipped.
    std::ifstream(marker) >> halfMade;
    ASSERT_EQ(kill(pid, SIGKILL), 0);
    // Read before the allocation, since that is the call expected to find the dead holder's lock
    // and repair the arena.
    const int repairsBefore = platform::detail::process().arena->repairs();
    HGLOBAL after = GlobalAlloc(GHND, 911); // waits for the lock until the holder is dead
    ASSERT_NE(after, 0);
    EXPECT_EQ(platform::detail::process().arena->repairs(), repairsBefore + 1);
    EXPECT_EQ(GlobalSize(block), 0u) << "the dead program's blocks are freed";
    // The repaired heap may hand the same handle out again; then it names the new block and its
    // size is rightly not 0.
    if (halfMade != 0 && halfMade != after) {
        EXPECT_EQ(GlobalSize(halfMade), 0u) << "the half-made block is dropped";
    }
    EXPECT_EQ(IsWindow(wnd), FALSE);
    // The heap carries on: blocks made now keep their bytes apart.
    std::vector<HGLOBAL> blocks{after};
    for (int i = 0; i < 64; ++i) {
        HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, 911);
        ASSERT_NE(mem, 0);
        std::memset(GlobalLock(mem), i, 911);
        GlobalUnlock(mem);
        blocks.push_back(mem);
    }
    // Starts at 1 because blocks[0] is the earlier allocation, which was never filled; blocks[i]
    // holds the value i - 1. Reading back only after all 64 are written means that overlapping
    // blocks would show each other's values.
    for (std::size_t i = 1; i < blocks.size(); ++i) {
        auto* bytes = static_cast<unsigned char*>(GlobalLock(blocks[i]));
        EXPECT_EQ(bytes[0], i - 1);
        EXPECT_EQ(bytes[910], i - 1);
        GlobalUnlock(blocks[i]);
    }
    for (HGLOBAL mem : blocks) {
        EXPECT_EQ(GlobalFree(mem), 0);
    }
    // And another program starts and is served.
    HINSTANCE next = coretest::load("orbis_core_peer.exe", "after repair");
    // A new program has to join the repaired arena, so this also tests the tables, not just the
    // heap.
    ASSERT_GE(next, 32);
    EXPECT_EQ(SendMessage(FindWindow(peer::kClass, "after repair"), peer::kAdd, 2, 2), 4);
}

} // namespace
