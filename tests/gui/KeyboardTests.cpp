// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog keyboard beyond Enter and Escape, in the tests' dialog 950: a radio group is one tab
// stop and the arrows choose within it as a click does, the arrow pair is a tab stop with a focus
// mark that Up and Down step; and the buttons as a screen reader sees them and acts on them,
// through the same accessibility interfaces the accessibility bus serves.
#include "GuiTestSupport.h"

#include "platform/gui/ControlWidgets.h"

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QTest>

using namespace guitest;
namespace automation = platform::automation;
using automation::Dialog;

namespace {

using Commands = std::vector<std::pair<int, WORD>>; // id, notification

struct Log {
    Commands commands;
    std::vector<std::pair<UINT, HWND>> scrolls;
};
Log& log() {
    static Log l;
    return l;
}

// Checks the radio button clicked within its group, as the program's dialog procedures do.
BOOL groupsProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG:
        return TRUE;
    case WM_COMMAND: {
        const int id = static_cast<int>(wParam);
        log().commands.emplace_back(id, HIWORD(static_cast<DWORD>(lParam)));
        if (id >= 952 && id <= 954) {
            CheckRadioButton(dlg, 952, 954, id);
        } else if (id == 955 || id == 956) {
            CheckRadioButton(dlg, 955, 956, id);
        }
        return TRUE;
    }
    case WM_VSCROLL:
        log().scrolls.emplace_back(static_cast<UINT>(wParam),
                                   static_cast<HWND>(HIWORD(static_cast<DWORD>(lParam))));
        return TRUE;
    case WM_CLOSE:
        EndDialog(dlg, 0);
        return TRUE;
    default:
        return FALSE;
    }
}

constexpr int kFirstId = 951;
constexpr int kLastId = 958;

class DialogKeyboard : public MainWindowTest {
  protected:
    void SetUp() override {
        log() = Log{};
        MainWindowTest::SetUp();
    }
    void run(std::function<void(Dialog&)> act) {
        runDialog(950, &groupsProc, [act](Dialog& d) {
            act(d);
            d.closeWindow();
        });
    }
};

int focusedId(const Dialog& d) {
    for (int id = kFirstId; id <= kLastId; ++id) {
        if (d.widget(id) != nullptr && d.widget(id) == d.window()->focusWidget()) {
            return id;
        }
    }
    return 0;
}

std::vector<int> checkedIds(const Dialog& d) {
    std::vector<int> ids;
    for (int id = 952; id <= 956; ++id) {
        if (d.checked(id)) {
            ids.push_back(id);
        }
    }
    return ids;
}

void press(Dialog& d, int key, int modifiers = 0) {
    d.pressKey(key, modifiers);
    d.settle();
}

// The commands that `act` made the dialog procedure see.
Commands commandsOf(Dialog& d, const std::function<void()>& act) {
    log().commands.clear();
    act();
    d.settle();
    return log().commands;
}

QAccessibleInterface* accessibleOf(QWidget* w) {
    return QAccessible::queryAccessibleInterface(w);
}

void accessibleClick(QWidget* w) {
    QAccessibleInterface* a = accessibleOf(w);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(a->actionInterface(), nullptr);
    a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
}

} // namespace

TEST_F(DialogKeyboard, ARadioGroupIsOneTabStopAtItsCheckedButtonElseItsFirst) {
    run([](Dialog& d) {
        struct Round {
            const char* name;
            std::vector<int> clicks;  // made with the mouse before the round
            std::vector<int> forward; // the stops after the edit, with Tab, round to the edit
        };
        const Round rounds[] = {
            {"nothing checked", {}, {952, 955, 957, 958, 951}},
            {"Blue and Far checked", {954, 956}, {954, 956, 957, 958, 951}},
        };
        for (const Round& r : rounds) {
            SCOPED_TRACE(r.name);
            for (int id : r.clicks) {
                d.click(id);
            }
            d.settle();
            const std::vector<int> checkedBefore = checkedIds(d);
            d.focus(951);
            log().commands.clear();
            for (int id : r.forward) {
                press(d, Qt::Key_Tab);
                EXPECT_EQ(focusedId(d), id);
            }
            // Shift+Tab comes back the same way.
            for (auto it = r.forward.rbegin() + 1; it != r.forward.rend(); ++it) {
                press(d, Qt::Key_Backtab, Qt::ShiftModifier);
                EXPECT_EQ(focusedId(d), *it);
            }
            press(d, Qt::Key_Backtab, Qt::ShiftModifier);
            EXPECT_EQ(focusedId(d), 951);
            // Moving in and out of a group chooses nothing.
            EXPECT_TRUE(log().commands.empty());
            EXPECT_EQ(checkedIds(d), checkedBefore);
        }
    });
}

TEST_F(DialogKeyboard, ArrowsGoRoundTheGroupAndChooseAsAClickDoesAndSpaceChooses) {
    run([](Dialog& d) {
        const Commands click = commandsOf(d, [&] { d.click(953); });
        EXPECT_EQ(click, (Commands{{953, BN_CLICKED}}));
        d.focus(951);
        press(d, Qt::Key_Tab); // into the group, at its checked button
        ASSERT_EQ(focusedId(d), 953);
        struct Step {
            int key;
            int lands; // focused and chosen; the other group stays as it was
        };
        const Step steps[] = {{Qt::Key_Down, 954}, {Qt::Key_Down, 952},  {Qt::Key_Up, 954},
                              {Qt::Key_Left, 953}, {Qt::Key_Right, 954}, {Qt::Key_Right, 952}};
        for (const Step& s : steps) {
            SCOPED_TRACE(testing::Message() << "key " << std::hex << s.key << " to " << std::dec << s.lands);
            const Commands seen = commandsOf(d, [&] { d.pressKey(s.key); });
            EXPECT_EQ(seen, (Commands{{s.lands, BN_CLICKED}}));
            EXPECT_EQ(focusedId(d), s.lands);
            EXPECT_EQ(checkedIds(d), std::vector<int>{s.lands});
        }
        // The second group: Tab reaches its first button, unchosen; Space chooses it, the arrows
        // stay within it.
        press(d, Qt::Key_Tab);
        ASSERT_EQ(focusedId(d), 955);
        EXPECT_EQ(commandsOf(d, [&] { d.pressKey(Qt::Key_Space); }), (Commands{{955, BN_CLICKED}}));
        EXPECT_EQ(commandsOf(d, [&] { d.pressKey(Qt::Key_Down); }), (Commands{{956, BN_CLICKED}}));
        EXPECT_EQ(commandsOf(d, [&] { d.pressKey(Qt::Key_Down); }), (Commands{{955, BN_CLICKED}}));
        EXPECT_EQ(checkedIds(d), (std::vector<int>{952, 955}));
    });
}

TEST_F(DialogKeyboard, TheArrowPairIsATabStopWithAFocusMarkThatUpAndDownStep) {
    run([](Dialog& d) {
        QWidget* pair = d.widget(957);
        ASSERT_NE(dynamic_cast<platform::gui::ArrowPair*>(pair), nullptr);
        HWND arrows = GetDlgItem(d.hwnd(), 957);
        const QImage unfocused = pair->grab().toImage();
        d.focus(956);
        press(d, Qt::Key_Tab);
        ASSERT_EQ(focusedId(d), 957);
        EXPECT_NE(pair->grab().toImage(), unfocused) << "no focus mark";

        press(d, Qt::Key_Up);
        press(d, Qt::Key_Down);
        using Scrolls = std::vector<std::pair<UINT, HWND>>;
        EXPECT_EQ(
            log().scrolls,
            (Scrolls{
                {SB_LINEUP, arrows}, {SB_ENDSCROLL, arrows}, {SB_LINEDOWN, arrows}, {SB_ENDSCROLL, arrows}}));

        // A key held down: the press, its repeats (each with its own release), the final release.
        log().scrolls.clear();
        auto send = [&](QEvent::Type type, bool repeat) {
            QKeyEvent key(type, Qt::Key_Up, Qt::NoModifier, QString(), repeat);
            QApplication::sendEvent(pair, &key);
        };
        send(QEvent::KeyPress, false);
        for (int i = 0; i < 3; ++i) {
            send(QEvent::KeyRelease, true);
            send(QEvent::KeyPress, true);
        }
        send(QEvent::KeyRelease, false);
        d.settle();
        EXPECT_EQ(log().scrolls, (Scrolls{{SB_LINEUP, arrows},
                                          {SB_LINEUP, arrows},
                                          {SB_LINEUP, arrows},
                                          {SB_LINEUP, arrows},
                                          {SB_ENDSCROLL, arrows}}));

        press(d, Qt::Key_Tab);
        EXPECT_EQ(focusedId(d), 958);
        EXPECT_EQ(pair->grab().toImage(), unfocused) << "the focus mark stays after the focus has gone";
        EXPECT_TRUE(log().commands.empty());
    });
}

TEST_F(DialogKeyboard, ButtonsTellScreenReadersTheirRoleAndCheckedState) {
    run([](Dialog& d) {
        d.click(953);
        d.settle();
        struct Row {
            int id;
            QAccessible::Role role;
            const char* name;
            bool checkable;
            bool checked;
        };
        // In this order, as each row's click checks its button in its group after the states are read.
        const Row rows[] = {
            {953, QAccessible::RadioButton, "Green", true, true},
            {952, QAccessible::RadioButton, "Red", true, false},
            {955, QAccessible::RadioButton, "Near", true, false},
            {958, QAccessible::Button, "Okay", false, false},
        };
        for (const Row& r : rows) {
            SCOPED_TRACE(r.id);
            QAccessibleInterface* a = accessibleOf(d.widget(r.id));
            ASSERT_NE(a, nullptr);
            EXPECT_EQ(a->role(), r.role);
            EXPECT_EQ(a->text(QAccessible::Name).toStdString(), r.name);
            EXPECT_EQ(static_cast<bool>(a->state().checkable), r.checkable);
            EXPECT_EQ(static_cast<bool>(a->state().checked), r.checked);
            ASSERT_NE(a->actionInterface(), nullptr);
            EXPECT_EQ(a->actionInterface()->actionNames().value(0),
                      QAccessibleActionInterface::pressAction());
            // Where it is said to lie takes a click: a reader's pointer sent to its middle clicks it.
            QWidget* w = d.widget(r.id);
            const Commands clicked = commandsOf(
                d, [&] { QTest::mouseClick(w, Qt::LeftButton, {}, w->mapFromGlobal(a->rect().center())); });
            EXPECT_EQ(clicked, (Commands{{r.id, BN_CLICKED}}));
        }
    });
}

TEST_F(DialogKeyboard, TheActionOfAButtonIsAClickReportedAtOnceAndInOrder) {
    run([](Dialog& d) {
        for (int id : {953, 956, 958}) {
            SCOPED_TRACE(id);
            const Commands byMouse = commandsOf(d, [&] { d.click(id); });
            const Commands byAction = commandsOf(d, [&] { accessibleClick(d.widget(id)); });
            EXPECT_EQ(byAction, byMouse);
        }
        // Two actions one after the other report in that order, before anything else runs.
        log().commands.clear();
        accessibleClick(d.widget(952));
        accessibleClick(d.widget(958));
        d.settle();
        EXPECT_EQ(log().commands, (Commands{{952, BN_CLICKED}, {958, BN_CLICKED}}));
        EXPECT_EQ(checkedIds(d), (std::vector<int>{952, 956}));
    });
}

TEST_F(DialogKeyboard, AButtonUnderAModalBoxTakesNeitherAClickNorAnAction) {
    run([](Dialog& d) {
        Commands whileBlocked{{-1, 0}};
        automation::onMessageBox([&](automation::MessageBoxView& box) {
            whileBlocked = commandsOf(d, [&] {
                d.click(958);
                accessibleClick(d.widget(958));
                accessibleClick(d.widget(954));
            });
            box.press(IDOK);
        });
        MessageBox(d.hwnd(), "Over the dialog", "Box", MB_OK);
        EXPECT_TRUE(whileBlocked.empty());
        EXPECT_TRUE(checkedIds(d).empty());
        // With the box gone the action clicks again.
        EXPECT_EQ(commandsOf(d, [&] { accessibleClick(d.widget(958)); }), (Commands{{958, BN_CLICKED}}));
    });
}
