// SPDX-License-Identifier: GPL-3.0-or-later
// The keyboard in the map window: F10 and a lone Alt put it in the menu bar with the first title
// highlighted and no menu open, Escape (or F10 again) takes it out, and from the bar the arrows and a
// mnemonic reach a command.
#include "tests/shell/Harness.h"

#include "platform/gui/Host.h"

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
