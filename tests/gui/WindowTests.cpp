// SPDX-License-Identifier: GPL-3.0-or-later
// The main window under the offscreen platform: its frame and client area, painting through the
// backing surface, the order in which GetMessage delivers, mouse input, the window manager's close,
// timers, cursors and the menu bar.
#include "GuiTestSupport.h"

#include "platform/gui/Host.h"
#include "platform/gui/Menus.h"

#include <QAction>
#include <QMenuBar>

#include <thread>

using namespace guitest;
namespace automation = platform::automation;

namespace {

// Both accessors look the host up on each call, so they follow a test that destroys its window and
// makes another. The frame carries the title, flags and size limits; the client area carries the
// cursor.
QWidget* frameOf(HWND wnd) { return platform::gui::host(wnd)->frame; }
QWidget* clientOf(HWND wnd) { return platform::gui::host(wnd)->client; }

// Paints the whole invalid area with the brush's colour in answer to WM_PAINT.
struct Painter {
    // Read anew at each WM_PAINT, so a test can change it between two paints and tell from a pixel
    // which paint reached it.
    COLORREF colour = RGB(0, 0, 255);
    int paints = 0;
    RECT lastPaint{};

    // The reaction keeps a pointer to this painter, so the painter must outlive every message
    // dispatched while it is installed. A test's local painter is gone by TearDown, which
    // therefore clears the reaction before it destroys the window.
    void install() {
        setReaction([this](HWND wnd, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
            if (msg != WM_PAINT) {
                return std::nullopt;
            }
            PAINTSTRUCT ps;
            // BeginPaint validates the invalid area as well as giving the DC; without it the area
            // would stay invalid and WM_PAINT would keep coming.
            HDC dc = BeginPaint(wnd, &ps);
            HBRUSH brush = CreateSolidBrush(colour);
            RECT all{0, 0, 640, 400};
            FillRect(dc, &all, brush); // the DC is clipped to the invalid area
            EndPaint(wnd, &ps);
            DeleteObject(brush);
            lastPaint = ps.rcPaint;
            ++paints;
            return 0;
        });
    }
};

// Gives each test a new window, still hidden. The message log and the reaction are shared by all
// tests, so they are reset here rather than held in the fixture.
class MainWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // Reset before the window is made, not after: creation sends messages of its own, which an
        // old reaction would answer. Those of the new window are therefore already in the log when
        // a test starts.
        seen().clear();
        setReaction(nullptr);
        wnd = makeMainWindow();
        ASSERT_NE(wnd, 0);
    }
    void TearDown() override {
        setReaction(nullptr);
        // A test may have closed the window itself, as the window manager's close does below.
        if (IsWindow(wnd)) {
            DestroyWindow(wnd);
        }
    }
    // Leaves the whole client area in the painter's first colour and the count at 1, on which the
    // later counts build: the next paint makes it 2.
    void showAndPaint(Painter& painter) {
        painter.install();
        ShowWindow(wnd, SW_SHOWNORMAL);
        UpdateWindow(wnd);
        ASSERT_EQ(painter.paints, 1);
    }
    HWND wnd = 0;
};

TEST_F(MainWindow, HasAFixedFrameWithAClientAreaOfTheMapsSize) {
    RECT client;
    GetClientRect(wnd, &client);
    EXPECT_EQ(client.right, 640);
    EXPECT_EQ(client.bottom, 400);

    ShowWindow(wnd, SW_SHOWNORMAL);
    RECT frame;
    GetWindowRect(wnd, &frame);
    EXPECT_EQ(frame.left, 1);
    EXPECT_EQ(frame.top, 1);

    // The menu bar is above the client area, outside it.
    POINT origin{0, 0};
    ClientToScreen(wnd, &origin);
    EXPECT_EQ(origin.x, 1);
    // The frame stands at (1, 1) and the client area begins right below the menu bar, so only y
    // gains the bar's height.
    EXPECT_EQ(origin.y, 1 + platform::gui::host(wnd)->menuBar->height());
    EXPECT_GT(origin.y, 1);

    Qt::WindowFlags flags = frameOf(wnd)->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowTitleHint);
    EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(frameOf(wnd)->minimumSize(), frameOf(wnd)->maximumSize()); // no sizing border
    EXPECT_EQ(frameOf(wnd)->windowTitle(), QStringLiteral("Test Map"));
    // The title arrives as Windows-1252 bytes: \xE9 must become U+00E9.
    SetWindowText(wnd, "Caf\xE9 Map");
    EXPECT_EQ(frameOf(wnd)->windowTitle(), QString::fromUtf16(u"Caf\u00E9 Map"));
}

TEST_F(MainWindow, AHiddenWindowCanBeDrawnOnFromItsCreation) {
    // The fixture's window had its WM_CREATE before this reaction existed, so it is replaced by
    // one that is created under it. Assigning the new handle to wnd leaves its destruction to
    // TearDown.
    DestroyWindow(wnd);
    setReaction([](HWND w, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (msg == WM_CREATE) {
            // WM_CREATE arrives while makeMainWindow is still running, when wnd does not yet hold
            // the new handle; the drawing has to use the handle passed in.
            HDC dc = GetDC(w);
            EXPECT_NE(dc, 0);
            HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
            RECT r{0, 0, 20, 10};
            FillRect(dc, &r, red);
            ReleaseDC(w, dc);
            DeleteObject(red);
            return 0;
        }
        return std::nullopt;
    });
    wnd = makeMainWindow();
    ASSERT_FALSE(seenOf(WM_CREATE).empty());
    EXPECT_FALSE(IsWindowVisible(wnd));
    // The rectangle's right and bottom edges are excluded: with right 20 and bottom 10, (19, 9) is
    // the last red pixel and (20, 9) is still the white background.
    EXPECT_EQ(automation::surfacePixel(wnd, 19, 9), RGB(255, 0, 0));
    EXPECT_EQ(automation::surfacePixel(wnd, 20, 9), RGB(255, 255, 255));
}

TEST_F(MainWindow, PaintsOnlyTheInvalidArea) {
    Painter painter;
    showAndPaint(painter);
    EXPECT_EQ(automation::surfacePixel(wnd, 639, 399), RGB(0, 0, 255));

    // UpdateWindow paints at once, clipped to the invalid area (right and bottom edges excluded).
    painter.colour = RGB(255, 0, 0);
    // The painter fills 640 by 400 whatever is invalid, so only the clipping keeps the rest blue:
    // columns 10 to 15 turn red, while 9 and 16 do not.
    RECT square{10, 10, 16, 16};
    InvalidateRect(wnd, &square, FALSE);
    UpdateWindow(wnd);
    EXPECT_EQ(painter.paints, 2);
    EXPECT_EQ(painter.lastPaint.left, 10);
    EXPECT_EQ(painter.lastPaint.bottom, 16);
    EXPECT_EQ(automation::surfacePixel(wnd, 10, 10), RGB(255, 0, 0));
    EXPECT_EQ(automation::surfacePixel(wnd, 15, 15), RGB(255, 0, 0));
    EXPECT_EQ(automation::surfacePixel(wnd, 16, 15), RGB(0, 0, 255));
    EXPECT_EQ(automation::surfacePixel(wnd, 9, 10), RGB(0, 0, 255));

    // Nothing invalid: no paint.
    UpdateWindow(wnd);
    EXPECT_EQ(painter.paints, 2);

    // Without UpdateWindow the loop makes WM_PAINT when nothing else waits.
    painter.colour = RGB(0, 255, 0);
    InvalidateRect(wnd, nullptr, FALSE);
    EXPECT_EQ(painter.paints, 2);
    EXPECT_TRUE(runUntil([&] { return painter.paints == 3; }));
    EXPECT_EQ(automation::surfacePixel(wnd, 300, 200), RGB(0, 255, 0));
}

// DefWindowProc answers WM_PAINT by validating the area, so the count is still 1 after the loop
// has run as far as the posted message.
TEST_F(MainWindow, AWindowThatDoesNotPaintIsValidatedByDefault) {
    ShowWindow(wnd, SW_SHOWNORMAL);
    UpdateWindow(wnd); // the procedure hands WM_PAINT to DefWindowProc
    ASSERT_EQ(seenOf(WM_PAINT).size(), 1u);
    PostMessage(wnd, WM_USER + 7, 0, 0);
    ASSERT_TRUE(runUntil([] { return !seenOf(WM_USER + 7).empty(); }));
    EXPECT_EQ(seenOf(WM_PAINT).size(), 1u);
}

// The four are caused in the reverse of the expected order (timer, invalid area, click, posted
// message), so the order of arrival cannot produce the result by chance.
TEST_F(MainWindow, DeliversPostedThenInputThenPaintThenTimer) {
    Painter painter;
    showAndPaint(painter);
    seen().clear();
    SetTimer(wnd, 1, 1, nullptr);
    std::this_thread::sleep_for(std::chrono::milliseconds(20)); // the timer is due before the loop runs
    InvalidateRect(wnd, nullptr, FALSE);
    automation::click(wnd, 5, 5);
    PostMessage(wnd, WM_USER + 1, 0, 0);
    ASSERT_TRUE(runUntil([] { return !seenOf(WM_TIMER).empty(); }));
    KillTimer(wnd, 1);

    std::vector<UINT> order;
    for (const Seen& s : seen()) {
        // The click and the window bring other messages too, such as the button's release; only
        // the four kinds being compared are kept.
        if (s.message == WM_USER + 1 || s.message == WM_LBUTTONDOWN || s.message == WM_PAINT || s.message == WM_TIMER) {
            order.push_back(s.message);
        }
    }
    ASSERT_GE(order.size(), 4u);
    // Only the first four count; a further paint or timer tick after them would not matter.
    EXPECT_EQ(std::vector<UINT>(order.begin(), order.begin() + 4),
              (std::vector<UINT>{WM_USER + 1, WM_LBUTTONDOWN, WM_PAINT, WM_TIMER}));
}

TEST_F(MainWindow, MouseMessagesCarryClientCoordinates) {
    ShowWindow(wnd, SW_SHOWNORMAL);
    automation::mouseMove(wnd, 30, 40);
    automation::click(wnd, 299, 87);
    ASSERT_TRUE(runUntil([] { return !seenOf(WM_LBUTTONUP).empty(); }));
    auto moves = seenOf(WM_MOUSEMOVE);
    ASSERT_FALSE(moves.empty());
    // The position is packed with x in the low word and y in the high word: (30, 40) travels as 40
    // * 65536 + 30 = 2621470.
    EXPECT_EQ(LOWORD(static_cast<DWORD>(moves[0].lParam)), 30);
    EXPECT_EQ(HIWORD(static_cast<DWORD>(moves[0].lParam)), 40);
    auto presses = seenOf(WM_LBUTTONDOWN);
    ASSERT_EQ(presses.size(), 1u);
    EXPECT_EQ(LOWORD(static_cast<DWORD>(presses[0].lParam)), 299);
    EXPECT_EQ(HIWORD(static_cast<DWORD>(presses[0].lParam)), 87);
    EXPECT_EQ(presses[0].wParam & MK_LBUTTON, MK_LBUTTON);
}

TEST_F(MainWindow, TheClassCursorComesBackOnEveryMouseMove) {
    HCURSOR arrow = LoadCursor(0, IDC_ARROW);
    HCURSOR cross = LoadCursor(0, IDC_CROSS);
    ASSERT_NE(cross, 0);
    EXPECT_EQ(LoadCursor(0, IDC_ARROW), arrow); // one handle per cursor
    std::vector<Qt::CursorShape> atMove;
    setReaction([&](HWND w, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (msg == WM_MOUSEMOVE) {
            // Recorded before SetCursor, so it shows what the move itself restored: the arrow,
            // although the previous round left the cross. After the reaction the cross stays until
            // the next move.
            atMove.push_back(clientOf(w)->cursor().shape());
            SetCursor(cross);
            return 0;
        }
        return std::nullopt;
    });
    ShowWindow(wnd, SW_SHOWNORMAL);
    for (int i = 0; i < 3; ++i) {
        automation::mouseMove(wnd, 10 + i, 10);
        // Each move is waited for before the next is made, so that every one gets its own entry in
        // atMove.
        ASSERT_TRUE(runUntil([&] { return atMove.size() == static_cast<std::size_t>(i + 1); }));
        EXPECT_EQ(clientOf(wnd)->cursor().shape(), Qt::CrossCursor);
    }
    EXPECT_EQ(atMove, (std::vector<Qt::CursorShape>{Qt::ArrowCursor, Qt::ArrowCursor, Qt::ArrowCursor}));
    ASSERT_FALSE(automation::cursorsSet().empty());
    EXPECT_EQ(automation::cursorsSet().back(), cross);
}

TEST_F(MainWindow, LoadsCursorsAndIconsOfTheProgramsResources) {
    HCURSOR cross = LoadCursor(platform::currentInstance(), "Cross");
    ASSERT_NE(cross, 0);
    // Resource names ignore case, and both spellings give the same handle; a name that is not
    // there gives 0.
    EXPECT_EQ(LoadCursor(platform::currentInstance(), "CROSS"), cross);
    EXPECT_EQ(LoadCursor(platform::currentInstance(), "nothing"), 0);
    EXPECT_NE(LoadIcon(platform::currentInstance(), "app"), 0);
    EXPECT_EQ(LoadIcon(platform::currentInstance(), "nothing"), 0);

    ShowWindow(wnd, SW_SHOWNORMAL);
    automation::mouseMove(wnd, 3, 3);
    SetCursor(cross);
    QCursor shown = clientOf(wnd)->cursor();
    // A cursor from the resources has no stock shape: Qt reports a bitmap, with the hot spot the
    // resource gives it.
    EXPECT_EQ(shown.shape(), Qt::BitmapCursor);
    EXPECT_EQ(shown.hotSpot(), QPoint(14, 14));
}

TEST_F(MainWindow, PlacesThePointerBesideAClientPointThroughClientToScreen) {
    ShowWindow(wnd, SW_SHOWNORMAL);
    POINT p{106, 56};
    ClientToScreen(wnd, &p);
    SetCursorPos(p.x, p.y);
    ASSERT_FALSE(automation::cursorPositions().empty());
    POINT recorded = automation::cursorPositions().back();
    // The client area begins at x = 1 and at y = 1 plus the menu bar's height, so 106 becomes 107
    // and 56 becomes 57 plus that height.
    EXPECT_EQ(recorded.x, 107);
    EXPECT_EQ(recorded.y, 57 + platform::gui::host(wnd)->menuBar->height());
}

TEST_F(MainWindow, TheWindowManagersCloseEndsInWmDestroy) {
    ShowWindow(wnd, SW_SHOWNORMAL);
    frameOf(wnd)->close();
    EXPECT_TRUE(seenOf(WM_CLOSE).empty()); // posted, not sent from Qt's event
    // The loop delivers the posted WM_CLOSE, whose default handling destroys the window. The log
    // outlives the window, so both messages can still be counted afterwards.
    ASSERT_TRUE(runUntil([&] { return !IsWindow(wnd); }));
    ASSERT_EQ(seenOf(WM_CLOSE).size(), 1u);
    EXPECT_EQ(seenOf(WM_DESTROY).size(), 1u);
}

TEST_F(MainWindow, TimersRepeatUntilKilled) {
    SetTimer(wnd, 5, 5, nullptr);
    ASSERT_TRUE(runUntil([] { return seenOf(WM_TIMER).size() >= 3; }));
    for (const Seen& s : seenOf(WM_TIMER)) {
        EXPECT_EQ(s.wParam, 5);
    }
    EXPECT_TRUE(KillTimer(wnd, 5));
    // The first call removed the timer, so there is none left to kill.
    EXPECT_FALSE(KillTimer(wnd, 5));
    std::size_t count = seenOf(WM_TIMER).size();
    // 40 ms is eight periods of the killed timer. Had it gone on, or left a tick waiting, the
    // count would grow by more than the single tick of timer 6.
    SetTimer(wnd, 6, 40, nullptr);
    ASSERT_TRUE(runUntil([] { return seenOf(WM_TIMER).back().wParam == 6; }));
    KillTimer(wnd, 6);
    EXPECT_EQ(seenOf(WM_TIMER).size(), count + 1);
}

TEST_F(MainWindow, MenuCommandsArriveThroughTheQueue) {
    ShowWindow(wnd, SW_SHOWNORMAL);
    QMenuBar* bar = platform::gui::host(wnd)->menuBar;
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->actions().size(), 2);
    EXPECT_EQ(bar->actions()[0]->text(), QStringLiteral("&File"));

    ASSERT_TRUE(automation::chooseMenuCommand(wnd, 709));
    EXPECT_TRUE(seenOf(WM_COMMAND).empty());
    ASSERT_TRUE(runUntil([] { return !seenOf(WM_COMMAND).empty(); }));
    EXPECT_EQ(seenOf(WM_COMMAND)[0].wParam, 709);
    // A menu's WM_COMMAND has no control behind it, hence an lParam of 0.
    EXPECT_EQ(seenOf(WM_COMMAND)[0].lParam, 0);
    EXPECT_FALSE(automation::chooseMenuCommand(wnd, 999));
}

TEST_F(MainWindow, CheckMarksAreSetAndClearedByPosition) {
    HMENU bar = GetMenu(wnd);
    ASSERT_NE(bar, 0);
    HMENU settings = GetSubMenu(bar, 1);
    ASSERT_NE(settings, 0);
    EXPECT_EQ(GetSubMenu(bar, 5), 0);
    EXPECT_NE(GetSubMenu(settings, 2), 0); // the nested pop-up
    EXPECT_EQ(GetMenuItemID(GetSubMenu(bar, 0), 2), 709u); // positions count separators

    QAction* beta = platform::gui::findMenuCommand(wnd, 712);
    ASSERT_NE(beta, nullptr);
    // CheckMenuItem returns the mark the item had before the call: unchecked here, checked when
    // the mark is cleared below, and -1 for a position that does not exist. Position 1 of this
    // pop-up is command 712.
    EXPECT_EQ(CheckMenuItem(settings, 1, MF_BYPOSITION | MF_CHECKED), MF_UNCHECKED);
    EXPECT_TRUE(beta->isChecked());
    EXPECT_EQ(GetMenuState(settings, 1, MF_BYPOSITION) & MF_CHECKED, MF_CHECKED);
    EXPECT_FALSE(platform::gui::findMenuCommand(wnd, 711)->isChecked());

    // Choosing a checked item does not flip its mark: that is the program's to do.
    ShowWindow(wnd, SW_SHOWNORMAL);
    automation::chooseMenuCommand(wnd, 712);
    EXPECT_TRUE(beta->isChecked());
    // Lets the command reach the program before the mark is cleared; the MF_CHECKED returned next
    // shows that its delivery left the mark alone too.
    ASSERT_TRUE(runUntil([] { return !seenOf(WM_COMMAND).empty(); }));

    EXPECT_EQ(CheckMenuItem(settings, 1, MF_BYPOSITION | MF_UNCHECKED), MF_CHECKED);
    EXPECT_FALSE(beta->isChecked());
    EXPECT_EQ(CheckMenuItem(settings, 9, MF_BYPOSITION | MF_CHECKED), static_cast<DWORD>(-1));
}

} // namespace
