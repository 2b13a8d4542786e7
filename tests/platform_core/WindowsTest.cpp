// SPDX-License-Identifier: GPL-3.0-or-later
#include "Recorder.h"

#include <gtest/gtest.h>

#include <string>

using coretest::makeWindow;
using coretest::messagesOf;

namespace {

class Windows : public ::testing::Test {
  protected:
    void SetUp() override {
        coretest::seen().clear();
        coretest::answer() = nullptr;
    }
    void TearDown() override {
        // A child may already have gone with its parent when its turn comes; DestroyWindow then
        // just answers FALSE.
        for (HWND w : platform::ownWindows()) {
            DestroyWindow(w);
        }
        platform::setWindowHooks({});
    }
};

TEST_F(Windows, CreateSendsCreateWithItsArgumentsAndDestroyFreesTheHandle) {
    int token = 7;
    // The structure is read while WM_CREATE is being handled, and the title is copied there.
    // Afterwards the pointer is only compared with null, never followed.
    const CREATESTRUCT* cs = nullptr;
    std::string createdTitle;
    coretest::answer() = [&](HWND, UINT msg, WPARAM, LPARAM l) -> std::optional<LRESULT> {
        if (msg == WM_CREATE) {
            cs = reinterpret_cast<const CREATESTRUCT*>(l);
            createdTitle = cs->lpszName;
            EXPECT_EQ(cs->lpCreateParams, &token);
        }
        return std::nullopt;
    };
    HWND wnd = CreateWindow(coretest::recorderClass(), "Main", WS_OVERLAPPEDWINDOW, 1, 2, 640, 480, 0, 500,
                            platform::currentInstance(), &token);
    ASSERT_NE(wnd, 0);
    EXPECT_GE(wnd, 32);
    EXPECT_NE(cs, nullptr);
    EXPECT_EQ(createdTitle, "Main");
    EXPECT_EQ(IsWindow(wnd), TRUE);
    EXPECT_EQ(GetWindowWord(wnd, GWW_HINSTANCE), platform::currentInstance());
    EXPECT_EQ(DestroyWindow(wnd), TRUE);
    // The log is kept by handle value, so it can still be read once the window is gone.
    EXPECT_EQ(messagesOf(wnd), (std::vector<UINT>{WM_CREATE, WM_DESTROY}));
    EXPECT_EQ(IsWindow(wnd), FALSE);
    EXPECT_EQ(DestroyWindow(wnd), FALSE);
    // A plain send to a dead window gives 0, which a live one could answer too; the empty optional
    // from trySendMessage tells the two apart.
    EXPECT_EQ(SendMessage(wnd, WM_USER, 0, 0), 0);
    EXPECT_FALSE(platform::trySendMessage(wnd, WM_USER, 0, 0).has_value());
    EXPECT_EQ(PostMessage(wnd, WM_USER, 0, 0), FALSE);
}

TEST_F(Windows, CreateRefusesUnknownClassAndCreateAnswerOfMinusOne) {
    EXPECT_EQ(CreateWindow("NoSuchClass", "x", 0, 0, 0, 1, 1, 0, 0, 0, nullptr), 0);
    // Answering -1 to WM_CREATE calls the creation off: the caller gets 0, and the window is left
    // neither in the lookup nor in the list of own windows.
    coretest::answer() = [](HWND, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
        return msg == WM_CREATE ? std::optional<LRESULT>(-1) : std::nullopt;
    };
    EXPECT_EQ(makeWindow("refused"), 0);
    EXPECT_EQ(FindWindow(coretest::recorderClass(), "refused"), 0);
    EXPECT_TRUE(platform::ownWindows().empty());
}

TEST_F(Windows, ChildWindowsHaveIdAndParentButStayOutOfTopLevelOrder) {
    HWND top = makeWindow("Top");
    HWND child = makeWindow("Child", WS_CHILD, top, 1234);
    ASSERT_NE(child, 0);
    EXPECT_EQ(GetParent(child), top);
    EXPECT_EQ(GetParent(top), 0);
    EXPECT_EQ(GetWindowWord(child, GWW_ID), 1234);
    EXPECT_EQ(GetWindow(top, GW_CHILD), child);
    EXPECT_EQ(IsChild(top, child), TRUE);
    for (HWND w = GetWindow(top, GW_HWNDFIRST); w != 0; w = GetWindow(w, GW_HWNDNEXT)) {
        EXPECT_NE(w, child);
    }
    // The title matches, but the lookup covers top-level windows only.
    EXPECT_EQ(FindWindow(nullptr, "Child"), 0);
    EXPECT_EQ(makeWindow("orphan", WS_CHILD, 0), 0);
    DestroyWindow(top);
    EXPECT_EQ(IsWindow(child), FALSE) << "destroying a window destroys its children";
    EXPECT_EQ(messagesOf(child).back(), WM_DESTROY);
}

TEST_F(Windows, GetWindowWalksTopLevelWindowsNewestFirst) {
    HWND a = makeWindow("A");
    HWND b = makeWindow("B");
    HWND c = makeWindow("C");
    std::vector<HWND> order;
    for (HWND w = GetWindow(a, GW_HWNDFIRST); w != 0; w = GetWindow(w, GW_HWNDNEXT)) {
        order.push_back(w);
    }
    EXPECT_EQ(order, (std::vector<HWND>{c, b, a}));
    // Moving A to the front turns C, B, A into A, C, B, so B is now last.
    platform::bringToTop(a);
    EXPECT_EQ(GetWindow(c, GW_HWNDFIRST), a);
    EXPECT_EQ(GetWindow(a, GW_HWNDLAST), b);
    EXPECT_EQ(GetWindow(0, GW_HWNDFIRST), 0);
}

// A null class or title matches anything. A given title has to be equal to the last character: a
// prefix, another case or a trailing space all fail.
TEST_F(Windows, FindWindowMatchesClassIgnoringCaseAndTitleExactly) {
    HWND server = makeWindow("DBSERVER /data/orbisdb2.dbd");
    struct Case {
        const char* cls;
        const char* title;
        HWND expected;
    } cases[] = {
        {"CoreTestRecorder", "DBSERVER /data/orbisdb2.dbd", server},
        {"coretestrecorder", "DBSERVER /data/orbisdb2.dbd", server},
        {nullptr, "DBSERVER /data/orbisdb2.dbd", server},
        {"CoreTestRecorder", nullptr, server},
        {"CoreTestRecorder", "DBSERVER /data/", 0},
        {"CoreTestRecorder", "dbserver /data/orbisdb2.dbd", 0},
        {"CoreTestRecorder", "DBSERVER /data/orbisdb2.dbd ", 0},
        {"OtherClass", "DBSERVER /data/orbisdb2.dbd", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cls ? c.cls : "(any)") + " / " + (c.title ? c.title : "(any)"));
        EXPECT_EQ(FindWindow(c.cls, c.title), c.expected);
    }
}

// The 255-character prefix must not match, which shows that the lookup compares the whole title
// rather than a shortened one.
TEST_F(Windows, OwnWindowIsFoundByItsWholeLongTitle) {
    const std::string title(400, 'T');
    HWND wnd = makeWindow(title.c_str());
    EXPECT_EQ(FindWindow(nullptr, title.c_str()), wnd);
    EXPECT_EQ(FindWindow(nullptr, title.substr(0, 255).c_str()), 0);
    EXPECT_EQ(GetWindowTextLength(wnd), 400);
}

TEST_F(Windows, TextIsSetCutAndReportedToTheHooks) {
    std::vector<HWND> created, retitled, destroyed;
    // The hooks are given by position: created, destroyed, retitled. Swapping two of them would
    // still compile, as they take the same argument.
    platform::setWindowHooks({[&](HWND w) {
                                  created.push_back(w);
                                  // The window is complete when the GUI hears of it.
                                  EXPECT_NE(platform::windowInfo(w), nullptr);
                              },
                              [&](HWND w) { destroyed.push_back(w); },
                              [&](HWND w) { retitled.push_back(w); }});
    HWND wnd = makeWindow("first");
    SetWindowText(wnd, "Orbis - the map");
    char buffer[8];
    // The size counts the terminator: 8 bytes hold the 7 characters "Orbis -" and a zero, and the
    // result counts the characters alone. With a size of 1 there is room for just the zero, so the
    // result is 0.
    EXPECT_EQ(GetWindowText(wnd, buffer, sizeof buffer), 7);
    EXPECT_STREQ(buffer, "Orbis -");
    EXPECT_EQ(GetWindowTextLength(wnd), 15);
    EXPECT_EQ(FindWindow(nullptr, "Orbis - the map"), wnd);
    EXPECT_EQ(FindWindow(nullptr, "first"), 0);
    char one[1] = {'x'};
    EXPECT_EQ(GetWindowText(wnd, one, 1), 0);
    EXPECT_EQ(one[0], '\0');
    DestroyWindow(wnd);
    EXPECT_EQ(created, std::vector<HWND>{wnd});
    // One entry, from SetWindowText: the title given at creation is not reported as a change.
    EXPECT_EQ(retitled, std::vector<HWND>{wnd});
    EXPECT_EQ(destroyed, std::vector<HWND>{wnd});
}

TEST_F(Windows, ExtraBytesAndWindowProcedureBelongToTheWindow) {
    HWND wnd = makeWindow("extra");
    // The setters return the previous value, so the 0 also shows that the extra bytes start out
    // zeroed.
    EXPECT_EQ(SetWindowWord(wnd, 0, 0x1234), 0);
    EXPECT_EQ(GetWindowWord(wnd, 0), 0x1234);
    EXPECT_EQ(SetWindowLong(wnd, 4, 0x7FFF0001), 0);
    EXPECT_EQ(GetWindowLong(wnd, 4), 0x7FFF0001);
    // A long at 6 would need bytes 6 to 9. Bytes 6 and 7 were just filled by the long at 4, so a 0
    // here means the read is refused whole, not cut short.
    EXPECT_EQ(GetWindowLong(wnd, 6), 0) << "past the extra bytes";
    WNDPROC old = platform::setWindowProc(wnd, [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 99; });
    EXPECT_EQ(old, &coretest::recordingProc);
    EXPECT_EQ(SendMessage(wnd, WM_USER, 0, 0), 99);
    // With the recorder's procedure back in place, the window's WM_DESTROY during TearDown is
    // handled as for other windows.
    platform::setWindowProc(wnd, old);
}

} // namespace
