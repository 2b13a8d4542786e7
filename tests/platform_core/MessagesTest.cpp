// SPDX-License-Identifier: GPL-3.0-or-later
#include "Recorder.h"

#include <gtest/gtest.h>

#include <deque>

using coretest::makeWindow;

namespace {

// Checks the message queue within one program: sending, posting, peeking with filters, quitting,
// registered messages and the loop's hooks. The fixture gives each test a new window whose
// messages are recorded in coretest::seen(), and coretest::answer() can supply a result for them.
// Record, answer and hooks outlive a test, so SetUp resets the first two and TearDown drops the
// hooks.
class Messages : public ::testing::Test {
  protected:
    void SetUp() override {
        // Cleared before the window is made, because the WM_CREATE this causes belongs to the
        // test's record.
        coretest::seen().clear();
        coretest::answer() = nullptr;
        wnd = makeWindow("queue");
        ASSERT_NE(wnd, 0);
    }
    void TearDown() override {
        // The hooks go first: they may hold references to locals of the test body that has just
        // ended, and the draining loop below would call them.
        platform::setLoopHooks({});
        MSG m;
        while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) {
        }
        DestroyWindow(wnd);
    }
    HWND wnd = 0;
};

TEST_F(Messages, SendWithinTheProgramCallsTheProcedureAtOnce) {
    coretest::answer() = [](HWND, UINT msg, WPARAM w, LPARAM l) -> std::optional<LRESULT> {
        // 40 + 2 gives the 42 expected below; nullopt leaves other messages to the usual handling.
        return msg == WM_USER ? std::optional<LRESULT>(w + l) : std::nullopt;
    };
    EXPECT_EQ(SendMessage(wnd, WM_USER, 40, 2), 42);
    ASSERT_FALSE(coretest::seen().empty());
    EXPECT_EQ(coretest::seen().back().sender, platform::currentInstance());
    EXPECT_EQ(platform::senderInstance(), 0) << "outside a sent message";
}

TEST_F(Messages, PostedMessagesComeInOrderAndQuitAfterThem) {
    PostMessage(wnd, WM_USER + 1, 1, 10);
    // Requested between two posts, yet GetMessage reports it only once the posted messages are
    // used up.
    PostQuitMessage(3);
    PostMessage(wnd, WM_USER + 2, 2, 20);
    PostMessage(0, WM_USER + 3, 3, 30);
    std::vector<UINT> got;
    MSG m;
    while (GetMessage(&m, 0, 0, 0)) {
        got.push_back(m.message);
        DispatchMessage(&m);
    }
    EXPECT_EQ(got, (std::vector<UINT>{WM_USER + 1, WM_USER + 2, WM_USER + 3}));
    EXPECT_EQ(m.message, WM_QUIT);
    EXPECT_EQ(m.wParam, 3);
    // WM_USER + 3 was posted to window 0, so the loop gets it but no window procedure does.
    EXPECT_EQ(coretest::messagesOf(wnd), (std::vector<UINT>{WM_CREATE, WM_USER + 1, WM_USER + 2}));
    EXPECT_EQ(coretest::seen().back().lParam, 20);
    EXPECT_EQ(coretest::seen().back().sender, 0) << "a posted message has no sender";
}

TEST_F(Messages, PeekLeavesOrTakesAndFilters) {
    HWND other = makeWindow("other");
    PostMessage(other, WM_USER + 1, 0, 0);
    PostMessage(wnd, WM_USER + 2, 0, 0);
    MSG m;
    // The window filter passes over the older message for the other window. PM_NOREMOVE leaves the
    // match queued, so the next call finds it again by its number.
    ASSERT_TRUE(PeekMessage(&m, wnd, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(m.message, WM_USER + 2);
    ASSERT_TRUE(PeekMessage(&m, 0, WM_USER + 2, WM_USER + 5, PM_REMOVE));
    EXPECT_EQ(m.message, WM_USER + 2);
    EXPECT_FALSE(PeekMessage(&m, wnd, 0, 0, PM_REMOVE));
    ASSERT_TRUE(PeekMessage(&m, 0, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.hwnd, other);
    EXPECT_FALSE(PeekMessage(&m, 0, 0, 0, PM_REMOVE));
    DestroyWindow(other);
}

TEST_F(Messages, LoopHooksSupplyInputAfterPostedMessagesAndWaitWhenIdle) {
    std::deque<MSG> synthetic;
    int waits = 0, wakes = 0;
    platform::LoopHooks hooks;
    hooks.nextSynthetic = [&](MSG& out, HWND, bool remove) {
        if (synthetic.empty()) {
            return false;
        }
        out = synthetic.front();
        if (remove) {
            synthetic.pop_front();
        }
        return true;
    };
    hooks.wait = [&](std::span<const int>, int) {
        // Idle: the GUI delivers a click, then the program asks to quit.
        ++waits;
        if (waits == 1) {
            synthetic.push_back(MSG{wnd, WM_LBUTTONDOWN, 0, MAKELONG(5, 6), 0, {5, 6}});
        } else {
            PostQuitMessage(0);
        }
    };
    hooks.wake = [&] { ++wakes; };
    platform::setLoopHooks(hooks);
    synthetic.push_back(MSG{wnd, WM_PAINT, 0, 0, 0, {0, 0}});
    PostMessage(wnd, WM_USER, 0, 0);
    std::vector<UINT> got;
    MSG m;
    while (GetMessage(&m, 0, 0, 0)) {
        got.push_back(m.message);
    }
    // The post comes before the waiting paint; the first idle wait then brings the click, and the
    // second asks to quit, which ends the loop.
    EXPECT_EQ(got, (std::vector<UINT>{WM_USER, WM_PAINT, WM_LBUTTONDOWN}));
    EXPECT_EQ(waits, 2);
    EXPECT_EQ(wakes, 2) << "a post and the quit request wake the GUI's wait";
}

TEST_F(Messages, RegisteredMessagesShareOneNumberPerNameIgnoringCase) {
    UINT cdbw = RegisterWindowMessage("CDBW");
    EXPECT_GE(cdbw, WM_REGISTERED_FIRST);
    EXPECT_EQ(RegisterWindowMessage("CDBW"), cdbw);
    EXPECT_EQ(RegisterWindowMessage("cdbw"), cdbw);
    UINT other = RegisterWindowMessage("CDBX");
    EXPECT_GE(other, WM_REGISTERED_FIRST);
    EXPECT_NE(other, cdbw);
    // An empty or null name registers nothing and gives 0.
    EXPECT_EQ(RegisterWindowMessage(""), 0);
    EXPECT_EQ(RegisterWindowMessage(nullptr), 0);
}

TEST_F(Messages, CloseReachingDefWindowProcDestroysTheWindow) {
    PostMessage(wnd, WM_CLOSE, 0, 0);
    MSG m;
    ASSERT_TRUE(PeekMessage(&m, 0, 0, 0, PM_REMOVE));
    DispatchMessage(&m);
    EXPECT_EQ(IsWindow(wnd), FALSE);
    // DefWindowProc answers WM_CLOSE by destroying the window, so WM_DESTROY is the last message
    // recorded.
    EXPECT_EQ(coretest::messagesOf(wnd).back(), WM_DESTROY);
}

} // namespace
