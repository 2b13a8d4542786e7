// SPDX-License-Identifier: GPL-3.0-or-later
// Message boxes: real QMessageBox windows run by a loop of ours, with the classic Escape and close
// rules, blocking their owner, while the queue keeps running.
#include "GuiTestSupport.h"

#include "platform/gui/Host.h"

#include <QAccessible>
#include <QMessageBox>

using namespace guitest;
namespace automation = platform::automation;
using automation::MessageBoxView;

namespace {

// Inherits the shown main window and the fresh automation record unchanged; tests use `main` as
// the owner of their boxes and count records from zero.
class MessageBoxes : public MainWindowTest {};

TEST_F(MessageBoxes, EscapeAndCloseFollowTheClassicRules) {
    enum class Act { Escape, Close };
    struct Case {
        UINT type;
        Act act;
        int answer; // 0: the box stays up
        std::vector<int> buttons;
        bool closeBox;
    } cases[] = {
        {MB_OK, Act::Escape, IDOK, {IDOK}, true},
        {MB_OK, Act::Close, IDOK, {IDOK}, true},
        {MB_OKCANCEL, Act::Escape, IDCANCEL, {IDOK, IDCANCEL}, true},
        {MB_OKCANCEL, Act::Close, IDCANCEL, {IDOK, IDCANCEL}, true},
        {MB_YESNO, Act::Escape, 0, {IDYES, IDNO}, false},
        {MB_YESNO, Act::Close, 0, {IDYES, IDNO}, false},
    };
    // Two cases traced: MB_OKCANCEL with Escape closes the box, so `stayedUp` is false and
    // MessageBox returns IDCANCEL. MB_YESNO with Escape leaves it open, so the handler answers
    // IDNO itself, and IDNO is what comes back although the table says 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + (c.act == Act::Escape ? " escape" : " close"));
        bool stayedUp = false;
        // The handler has to be in place before MessageBox is called, because that call returns
        // only once the box has ended. Capturing locals by reference works for the same reason.
        automation::onMessageBox([&](MessageBoxView& box) {
            EXPECT_EQ(box.answers(), c.buttons);
            EXPECT_EQ(box.hasCloseButton(), c.closeBox);
            if (c.act == Act::Escape) {
                box.pressEscape();
            } else {
                box.closeWindow();
            }
            stayedUp = box.isOpen();
            // A box that ignored the key or the close still needs an answer, or its loop would go
            // on and MessageBox would not return.
            if (stayedUp) {
                box.press(IDNO);
            }
        });
        int answer = MessageBox(main, "Next question?", "CORRECT!", c.type);
        EXPECT_EQ(stayedUp, c.answer == 0);
        EXPECT_EQ(answer, c.answer == 0 ? IDNO : c.answer);
    }
}

TEST_F(MessageBoxes, ShowTextCaptionAndIconAndAreRecorded) {
    struct Case {
        UINT flags;
        QMessageBox::Icon icon;
    } cases[] = {
        {MB_OK | MB_ICONHAND, QMessageBox::Critical},
        {MB_OK | MB_ICONEXCLAMATION, QMessageBox::Warning},
        {MB_YESNO, QMessageBox::NoIcon},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        automation::onMessageBox([&](MessageBoxView& box) {
            // The cast is unchecked and relies on the box's window being a real QMessageBox.
            auto* qbox = static_cast<QMessageBox*>(box.window());
            EXPECT_EQ(qbox->icon(), c.icon);
            EXPECT_EQ(qbox->text(), QString::fromUtf16(u"Caf\u00E9 closed.\nTry again."));
            EXPECT_EQ(qbox->windowTitle(), QStringLiteral("-- ERROR --"));
            EXPECT_EQ(box.owner(), main);
            // The last button is IDOK for the two MB_OK cases and IDNO for MB_YESNO, which is
            // where the IDNO in the third record comes from.
            box.press(box.answers().back());
        });
        MessageBox(main, "Caf\xE9 closed.\nTry again.", "-- ERROR --", c.flags);
    }
    // An assertion rather than an expectation, since the lines below index into the records. The
    // text is recorded as the program's own bytes (\xE9), while the window shows it as U+00E9.
    ASSERT_EQ(automation::messageBoxes().size(), 3u);
    EXPECT_EQ(automation::messageBoxes()[2].answer, IDNO);
    EXPECT_EQ(automation::messageBoxes()[0].caption, "-- ERROR --");
    EXPECT_EQ(automation::messageBoxes()[0].text, "Caf\xE9 closed.\nTry again.");

    // A box that no handler takes is answered with its first button.
    EXPECT_EQ(MessageBox(0, "Orbis already loaded.", "--ERROR--", MB_OK | MB_ICONHAND), IDOK);
    EXPECT_EQ(automation::messageBoxes().back().owner, 0);
}

TEST_F(MessageBoxes, BlockTheOwnerAndKeepTheQueueRunning) {
    // Posted before the box opens and with no loop run in between, so only the box's own loop can
    // deliver it.
    PostMessage(main, WM_USER + 3, 0, 0);
    SetTimer(main, 9, 5, nullptr);
    automation::onMessageBox([this](MessageBoxView& box) {
        // The click comes before the wait, so the loop has had its chance to deliver it by the
        // time its absence is checked.
        automation::click(main, 20, 20);
        // The loop of the box dispatches posted messages and timers, never input to the owner.
        bool ran = automation::runUntil([] { return !seenOf(WM_USER + 3).empty() && !seenOf(WM_TIMER).empty(); }, 3000);
        EXPECT_TRUE(ran);
        EXPECT_TRUE(seenOf(WM_LBUTTONDOWN).empty());
        EXPECT_TRUE(box.isOpen());
        box.press(IDOK);
    });
    EXPECT_EQ(MessageBox(main, "Maximum number of cities supported by Orbis is 300.", "--ERROR--",
                         MB_OK | MB_ICONEXCLAMATION),
              IDOK);
    KillTimer(main, 9);
    // The same click at the same point now arrives, which shows that the open box was what held
    // the first one back.
    automation::click(main, 20, 20);
    ASSERT_TRUE(runUntil([] { return !seenOf(WM_LBUTTONDOWN).empty(); }));
}

TEST_F(MessageBoxes, AHiddenWindowOwnsABoxFromItsCreation) {
    // The fixture's window was created before any reaction was set, so a new one is needed to
    // catch WM_CREATE. It is stored in `main` again, and the fixture's teardown destroys it.
    DestroyWindow(main);
    bool visible = false;
    automation::onMessageBox([&](MessageBoxView& box) {
        visible = box.window()->isVisible();
        box.press(IDOK);
    });
    setReaction([](HWND w, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (msg == WM_CREATE) {
            MessageBox(w, "Orbis will not function correctly with\n system display device.\n", "--ERROR--", MB_ICONHAND);
            // Zero lets the creation go on once the box has been answered; -1 would make it fail.
            return 0;
        }
        return std::nullopt;
    });
    main = makeMainWindow();
    setReaction(nullptr);
    EXPECT_TRUE(visible);
    ASSERT_EQ(automation::messageBoxes().size(), 1u);
    EXPECT_EQ(automation::messageBoxes()[0].owner, main);
    EXPECT_FALSE(IsWindowVisible(main));
}

TEST_F(MessageBoxes, AQuitWhileABoxIsUpEndsItsLoop) {
    // The handler presses nothing, so only the quit message can end the box.
    automation::onMessageBox([](MessageBoxView&) { PostQuitMessage(0); });
    int answer = MessageBox(main, "Delete?", "Delete City", MB_OKCANCEL | MB_ICONEXCLAMATION);
    EXPECT_EQ(answer, IDCANCEL);
    MSG msg{};
    // GetMessage returns 0 only for WM_QUIT, so the quit that ended the box's loop still reaches
    // the caller's loop.
    EXPECT_FALSE(GetMessage(&msg, 0, 0, 0));
}

} // namespace

// A screen reader hears a box as an alert, and the window that owns it as a frame.
TEST_F(MessageBoxes, AreAlertsToScreenReaders) {
    // Starting from NoRole makes the test fail if the handler never runs.
    QAccessible::Role role = QAccessible::NoRole;
    automation::onMessageBox([&](MessageBoxView& box) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(box.window());
        role = a ? a->role() : QAccessible::NoRole;
        box.press(IDOK);
    });
    MessageBox(main, "Text", "Caption", MB_OK | MB_ICONHAND);
    EXPECT_EQ(role, QAccessible::AlertMessage);
    QAccessibleInterface* frame = QAccessible::queryAccessibleInterface(platform::gui::host(main)->frame.data());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->role(), QAccessible::Window);
}
