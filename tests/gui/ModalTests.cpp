// SPDX-License-Identifier: GPL-3.0-or-later
// What a modal dialog or message box does beyond blocking its owner's input: a click on the owner,
// or the owner's activation, gives the activation and the keyboard back to the dialog; a minimise of
// the dialog or of its owner is undone while the dialog is up; the focused button shows its focus
// mark from the start.
#include "GuiTestSupport.h"

#include "platform/gui/Host.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

using namespace guitest;
namespace automation = platform::automation;
using automation::Dialog;

namespace {

class Modal : public MainWindowTest {
  protected:
    QWidget* mainFrame() const { return platform::gui::host(main)->frame; }

    // Runs dialog 920 ("Plain": an edit and "&Okay", which ends it with 22) with `act` inside it.
    int runPlain(std::function<void(Dialog&)> act) {
        return runDialog(920, [](HWND d, UINT m, WPARAM w, LPARAM) -> BOOL {
            if (m == WM_COMMAND && w == 922) {
                EndDialog(d, 22);
            }
            return m == WM_INITDIALOG || m == WM_COMMAND;
        }, std::move(act));
    }
};

// The ways the owner can take the activation from its dialog: the window manager activates it (a
// click on its frame), or a click lands in its client area.
struct Way {
    const char* name;
    bool click;
};
const Way kWays[] = {{"activation", false}, {"click", true}};

void takeActivation(QWidget* frame, HWND owner, bool click) {
    if (click) {
        automation::click(owner, 30, 30);
    } else {
        frame->activateWindow();
    }
    QTest::qWait(50);
}

} // namespace

TEST_F(Modal, TheOwnerHandsTheActivationAndTheKeyboardToItsDialog) {
    for (const Way& way : kWays) {
        SCOPED_TRACE(way.name);
        int result = runPlain([&](Dialog& d) {
            ASSERT_TRUE(QTest::qWaitForWindowActive(d.window()));
            takeActivation(mainFrame(), main, way.click);
            d.settle();
            EXPECT_EQ(QApplication::activeWindow(), d.window());
            ASSERT_NE(QApplication::focusWidget(), nullptr);
            EXPECT_EQ(QApplication::focusWidget()->window(), d.window());
            // The keyboard works in the dialog: Tab to "&Okay", then Enter presses it.
            d.focus(922);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            d.settle();
        });
        EXPECT_EQ(result, 22);
        EXPECT_TRUE(seenOf(WM_LBUTTONDOWN).empty());
    }
}

TEST_F(Modal, AMessageBoxTakesTheActivationBackFromItsOwner) {
    for (const Way& way : kWays) {
        SCOPED_TRACE(way.name);
        bool active = false;
        automation::onMessageBox([&](automation::MessageBoxView& box) {
            EXPECT_TRUE(QTest::qWaitForWindowActive(box.window()));
            takeActivation(mainFrame(), main, way.click);
            automation::runUntil([] { return false; }, 50);
            active = QApplication::activeWindow() == box.window();
            box.press(IDOK);
        });
        EXPECT_EQ(MessageBox(main, "Text", "Caption", MB_OK), IDOK);
        EXPECT_TRUE(active);
    }
}

TEST_F(Modal, AMinimiseOfTheDialogOrItsOwnerIsUndoneWhileTheDialogIsUp) {
    struct Case {
        const char* name;
        bool dialogItself;
    };
    for (const Case& c : {Case{"the dialog", true}, Case{"its owner", false}}) {
        SCOPED_TRACE(c.name);
        runPlain([&](Dialog& d) {
            QWidget* minimised = c.dialogItself ? d.window() : mainFrame();
            minimised->showMinimized();
            automation::runUntil([] { return false; }, 100);
            EXPECT_FALSE(d.window()->isMinimized());
            EXPECT_FALSE(mainFrame()->isMinimized());
            EXPECT_TRUE(d.window()->isVisible());
            EXPECT_EQ(QApplication::activeWindow(), d.window());
            d.click(922);
        });
    }
    // With no dialog up the map window minimises as its minimise box promises.
    mainFrame()->showMinimized();
    automation::runUntil([] { return false; }, 100);
    EXPECT_TRUE(mainFrame()->isMinimized());
}

TEST_F(Modal, TheFocusedButtonShowsItsFocusMarkWhenTheDialogOpens) {
    // Dialog "nested" has one control, the button "&Close", which has the focus when it opens.
    QImage atOpen, withoutFocus;
    bool focused = false;
    automation::onDialog({-1, "nested", {}}, [&](Dialog& d) {
        d.settle();
        QWidget* close = d.widget(931);
        focused = close->hasFocus();
        atOpen = close->grab().toImage();
        close->clearFocus();
        d.settle();
        withoutFocus = close->grab().toImage();
        d.click(931);
    });
    DialogBox(0, "nested", main, [](HWND d, UINT m, WPARAM w, LPARAM) -> BOOL {
        if (m == WM_COMMAND && w == 931) {
            EndDialog(d, 31);
        }
        return m == WM_INITDIALOG || m == WM_COMMAND;
    });
    EXPECT_TRUE(focused);
    EXPECT_FALSE(atOpen.isNull());
    EXPECT_NE(atOpen, withoutFocus); // the focus mark shows from the start
}
