// SPDX-License-Identifier: GPL-3.0-or-later
// The keyboard in the map window: F10 and a lone Alt put it in the menu bar with the first title
// highlighted and no menu open, Escape (or F10 again) takes it out, and from the bar the arrows and a
// mnemonic reach a command; once a menu has closed, however it closed, the bar keeps no highlight.
// In the dialogs with radio buttons (quiz type, inquiry, marker colour) Tab reaches the group and
// the arrows choose, as the dialog procedure sees a click.
#include "tests/shell/Harness.h"

#include "edit/OrbEdit.h"
#include "lists/OrbList.h"
#include "quiz/OrbQuiz.h"

#include "platform/gui/Host.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace orbistest;

namespace {

QMenuBar* menuBar() {
    platform::gui::Host* h = platform::gui::host(HWNDMAIN);
    return h ? h->menuBar.data() : nullptr;
}

QWidget* mapFrame() {
    platform::gui::Host* h = platform::gui::host(HWNDMAIN);
    return h ? h->frame.data() : nullptr;
}

// Keys as a person types them, to the widget that has the keyboard: an open menu, else the focus
// widget, else the map window.
void type(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* to = QApplication::activePopupWidget();
    if (to == nullptr) {
        to = QApplication::focusWidget() ? QApplication::focusWidget() : mapFrame();
    }
    QTest::keyClick(to, key, modifiers);
}

// Where the keyboard is: the highlighted title, or "" outside the menu bar; and whether a menu is open.
std::string highlighted() {
    QMenuBar* bar = menuBar();
    if (bar == nullptr || QApplication::focusWidget() != bar || bar->activeAction() == nullptr) {
        return "";
    }
    return bar->activeAction()->text().toStdString();
}

// The first title as the menu bar draws it.
QImage firstTitle() {
    QMenuBar* bar = menuBar();
    return bar->grab(bar->actionGeometry(bar->actions().front())).toImage();
}

bool menuOpen() {
    return QApplication::activePopupWidget() != nullptr;
}

// The map window active, as after a click on it.
void activateMap() {
    mapFrame()->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(mapFrame()));
}

// The whole menu bar as it is drawn.
QImage wholeBar() { return menuBar()->grab().toImage(); }

// A menu item as its menu presents it to screen readers.
QAccessibleInterface* accessibleItem(int command) {
    for (QAction* title : menuBar()->actions()) {
        const QList<QAction*> items = title->menu() ? title->menu()->actions() : QList<QAction*>{};
        for (int i = 0; i < items.size(); ++i) {
            if (items[i]->property("orbisCommand").toInt() == command) {
                QAccessibleInterface* menu = QAccessible::queryAccessibleInterface(title->menu());
                return menu ? menu->child(i) : nullptr;
            }
        }
    }
    return nullptr;
}

// The control of the dialog that has the keyboard focus, 0 for none.
int focusedControl(const automation::Dialog& d) {
    QWidget* focus = d.window()->focusWidget();
    return focus == nullptr ? 0 : GetDlgCtrlID(platform::gui::hostOfWidget(focus)->hwnd);
}

} // namespace

TEST(Keyboard, F10AndALoneAltHighlightTheFirstTitleAndEscapeLeaves) {
    runOrbis({}, [](Driver& run) {
        ASSERT_NE(menuBar(), nullptr);
        struct Way {
            const char* name;
            std::function<void()> enter;
        };
        const Way ways[] = {{"F10", [] { type(Qt::Key_F10); }},
                            {"Alt", [] { type(Qt::Key_Alt, Qt::AltModifier); }}};
        for (const Way& way : ways) {
            SCOPED_TRACE(way.name);
            activateMap();
            EXPECT_EQ(highlighted(), "");
            const QImage plain = firstTitle();
            way.enter();
            run.settle();
            EXPECT_EQ(highlighted(), "&Options");
            EXPECT_FALSE(menuOpen());
            EXPECT_NE(firstTitle(), plain); // drawn highlighted
            type(Qt::Key_Right);
            run.settle();
            EXPECT_EQ(highlighted(), "&Edit");
            type(Qt::Key_Escape);
            run.settle();
            EXPECT_EQ(highlighted(), "");
            EXPECT_FALSE(menuOpen());
            EXPECT_EQ(firstTitle(), plain);
        }
        // F10 a second time leaves too.
        type(Qt::Key_F10);
        run.settle();
        EXPECT_EQ(highlighted(), "&Options");
        type(Qt::Key_F10);
        run.settle();
        EXPECT_EQ(highlighted(), "");
    });
}

TEST(Keyboard, FromTheMenuBarTheArrowsAndAMnemonicChooseACommand) {
    runOrbis({}, [](Driver& run) {
        activateMap();
        type(Qt::Key_F10);
        run.settle();
        type(Qt::Key_Left); // round to the last title, Help
        run.settle();
        EXPECT_EQ(highlighted(), "&Help");
        type(Qt::Key_Down);
        run.settle();
        ASSERT_TRUE(menuOpen());
        std::shared_ptr<bool> seen = run.onDialog(1, [](automation::Dialog& about) { about.click(2); });
        type(Qt::Key_A); // &About Orbis
        EXPECT_TRUE(run.waitUntil([&] { return *seen; }));
    });
}

// Each way in a run of its own: under the offscreen platform a closed pop-up keeps the activation
// from the map window, which a window manager would give back.
TEST(Keyboard, TheMenuBarKeepsNoHighlightOnceItsMenuHasClosed) {
    struct Way {
        const char* name;
        std::function<void(Driver&)> close; // with the Options menu open
    };
    const Way ways[] = {
        {"Escape", [](Driver&) { type(Qt::Key_Escape); }},
        {"a click on the map", [](Driver&) {
             // While a menu is open the mouse is the menu's: the click lands there, outside it, at a
             // map point clear of every marker (were it passed on, it would open nothing).
             QWidget* menu = QApplication::activePopupWidget();
             QWidget* map = platform::gui::host(HWNDMAIN)->client;
             QTest::mouseClick(menu, Qt::LeftButton, {}, menu->mapFromGlobal(map->mapToGlobal(QPoint(4, 380))));
         }},
        {"a command", [](Driver& run) {
             run.onDialog(750, [](automation::Dialog& list) { list.click(752); });
             type(Qt::Key_S); // Locate &State...
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        runOrbis({}, [&](Driver& run) {
            ASSERT_NE(menuBar(), nullptr);
            activateMap();
            const QImage plain = wholeBar();
            type(Qt::Key_F10);
            type(Qt::Key_Down);
            run.settle();
            ASSERT_TRUE(menuOpen());
            way.close(run);
            // The loop runs on as the program's own would, while the bar drops its highlight.
            EXPECT_TRUE(run.waitUntil(
                [] { return !menuOpen() && QApplication::activeModalWidget() == nullptr &&
                            menuBar()->activeAction() == nullptr && !menuBar()->hasFocus(); },
                2000))
                << "highlighted: " << highlighted();
            EXPECT_EQ(wholeBar(), plain);
        });
    }
}

TEST(Keyboard, TheArrowsFromOneOpenMenuToTheNextKeepAMenuOpen) {
    runOrbis({}, [](Driver& run) {
        activateMap();
        type(Qt::Key_F10);
        type(Qt::Key_Down);
        type(Qt::Key_Right);
        // Longer than the bar waits before it looks whether a menu is still open.
        run.waitUntil([] { return false; }, 100);
        EXPECT_TRUE(menuOpen());
        EXPECT_EQ(highlighted(), "&Edit");
    });
}

// User Info opens no window that would take the menu away: the action itself closes it, as the
// click that it stands for would.
TEST(Keyboard, AScreenReadersActionOnAnItemOfAnOpenMenuClosesTheMenuAsAClickWould) {
    runOrbis({}, [](Driver& run) {
        activateMap();
        type(Qt::Key_F10);
        type(Qt::Key_Right);
        type(Qt::Key_Right);
        type(Qt::Key_Down);
        run.settle();
        ASSERT_TRUE(menuOpen());
        ASSERT_EQ(highlighted(), "&Settings");
        QAccessibleInterface* item = accessibleItem(IDM_USERINFO);
        ASSERT_NE(item, nullptr);
        ASSERT_NE(item->actionInterface(), nullptr);
        ASSERT_EQ(DISPUSERINFO, 0);
        item->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        EXPECT_TRUE(run.waitUntil([] { return DISPUSERINFO == 1; }, 2000)) << "the command did not come";
        EXPECT_TRUE(run.waitUntil([] { return !menuOpen() && menuBar()->activeAction() == nullptr; }, 2000))
            << "the menu stayed open";
    });
}

// Each case opens its dialog by its command, checks where the focus stands, presses the keys that
// reach the radio group, then the arrows, each landing on a button that the procedure then counts
// as chosen in its global.
TEST(Keyboard, TabReachesEachRadioGroupAndTheArrowsChooseAsAClick) {
    struct Arrow {
        int key;
        int lands;
        std::int16_t value; // of the procedure's global once the arrow has landed
    };
    struct Case {
        const char* name;
        int command;
        int dialog;
        std::int16_t* global;
        std::int16_t* preset; // where the value the dialog opens on comes from
        std::int16_t before;  // set there before the command
        int firstFocus;
        std::vector<int> tabs; // the controls that Tab goes through to the group's stop (the last)
        std::vector<Arrow> arrows;
        int closeWith; // 0: the window manager's close
    };
    const Case cases[] = {
        {"quiz type", IDM_QUIZ, 600, &TMODE, &TMODE, 0, 605, {607, 601},
         {{Qt::Key_Down, 602, 2}, {Qt::Key_Down, 603, 3}, {Qt::Key_Down, 601, 1}, {Qt::Key_Up, 603, 3}}, 0},
        {"inquiry", IDM_INQUIRECITY, 340, &NINQTYPE, &NINQTYPE, 0, 341, {345, 346, 341},
         {{Qt::Key_Right, 342, 2}, {Qt::Key_Right, 343, 3}, {Qt::Key_Left, 342, 2}}, 346},
        {"marker colour", IDM_BUTTONCOLOR, DLG_CITYBUT, &BUTCOLOR, &DEFBUTCOLOR, 3, 304, {307, 308, 304},
         {{Qt::Key_Down, 305, 4}, {Qt::Key_Down, 306, 5}, {Qt::Key_Down, 301, 0}, {Qt::Key_Up, 306, 5}}, 308},
    };
    runOrbis({}, [&](Driver& run) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            *c.preset = c.before;
            run.commandInto(c.command, c.dialog, [&](automation::Dialog& d) {
                EXPECT_EQ(focusedControl(d), c.firstFocus);
                for (int id : c.tabs) {
                    d.pressKey(Qt::Key_Tab);
                    d.settle();
                    EXPECT_EQ(focusedControl(d), id);
                }
                EXPECT_EQ(*c.global, c.before) << "Tab chose a button";
                for (const Arrow& a : c.arrows) {
                    d.pressKey(a.key);
                    d.settle();
                    EXPECT_EQ(focusedControl(d), a.lands);
                    EXPECT_TRUE(d.checked(a.lands));
                    EXPECT_EQ(*c.global, a.value);
                }
                if (c.closeWith != 0) {
                    d.click(c.closeWith);
                } else {
                    d.closeWindow();
                }
            });
        }
    });
}
