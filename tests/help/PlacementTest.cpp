// SPDX-License-Identifier: GPL-3.0-or-later
// Help viewer windows on the screen: the rule that keeps a frame within the work area, where a
// viewer first opens, the real viewers on a 1280 x 800 offscreen screen (test main), and the keys
// that close them.
#include "platform/help/Placement.h"
#include "platform/help/WinHelp.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <memory>

using platform::help::firstPlace;
using platform::help::fitWithin;

TEST(HelpPlacement, AFrameMovesBackByItsOverflowAndIsCutOnlyWhereTheAreaIsSmaller) {
    const QRect area(0, 30, 1280, 770); // a panel takes the top 30 pixels
    const struct {
        const char* name;
        QRect wanted;
        QRect fitted;
    } cases[] = {
        {"inside", {100, 100, 522, 465}, {100, 100, 522, 465}},
        {"touching the bottom-right corner", {758, 335, 522, 465}, {758, 335, 522, 465}},
        {"over the right edge", {1000, 100, 522, 465}, {758, 100, 522, 465}},
        {"over the bottom edge", {100, 375, 522, 465}, {100, 335, 522, 465}},
        {"over both", {1200, 700, 522, 465}, {758, 335, 522, 465}},
        {"above and left of the area", {-50, 0, 522, 465}, {0, 30, 522, 465}},
        {"higher than the area", {100, 100, 522, 900}, {100, 30, 522, 770}},
        {"larger than the area both ways", {-10, -10, 1400, 900}, {0, 30, 1280, 770}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QRect got = fitWithin(c.wanted, area);
        EXPECT_EQ(got, c.fitted);
        EXPECT_TRUE(area.contains(got));
    }
}

TEST(HelpPlacement, AViewerOpensBesideAViewerElseBesideTheAskerElseInTheCorner) {
    const QRect area(0, 30, 1280, 770);
    const QRect viewer(400, 60, 522, 465);
    const QRect asker(0, 30, 642, 481);
    EXPECT_EQ(firstPlace(viewer, asker, area), QPoint(432, 92));
    EXPECT_EQ(firstPlace(std::nullopt, asker, area), QPoint(642, 30));
    EXPECT_EQ(firstPlace(std::nullopt, std::nullopt, area), QPoint(0, 30));
}

namespace {

constexpr HWND kMainWindow = 42;

class HelpWindows : public testing::Test {
  protected:
    void SetUp() override {
        // The window the help is asked from: active, with room for a viewer on neither side.
        asker = std::make_unique<QWidget>();
        asker->setGeometry(700, 300, 500, 400);
        asker->show();
        asker->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(asker.get()));
    }
    void TearDown() override {
        for (const char* file : {"orbis.hlp", "winhelp.hlp"})
            WinHelp(kMainWindow, file, HELP_QUIT, 0);
    }
    static QWidget* viewer(const char* file) { return platform::help::viewerWindow(file); }
    static QRect screenArea() { return QApplication::primaryScreen()->availableGeometry(); }
    std::unique_ptr<QWidget> asker;
};

} // namespace

TEST_F(HelpWindows, OpenWithinTheWorkAreaWhereverTheyWouldGo) {
    ASSERT_EQ(screenArea(), QRect(0, 0, 1280, 800));
    ASSERT_TRUE(WinHelp(kMainWindow, "orbis.hlp", HELP_KEY, reinterpret_cast<LPARAM>("keys")));
    QWidget* keys = viewer("orbis.hlp");
    // Beside the asker it would run 420 pixels over the right edge: it is moved left by as much.
    EXPECT_EQ(keys->frameGeometry(), QRect(760, 300, 520, 440));

    ASSERT_TRUE(WinHelp(kMainWindow, "winhelp.hlp", HELP_INDEX, 0));
    QWidget* using_ = viewer("winhelp.hlp");
    EXPECT_TRUE(screenArea().contains(using_->frameGeometry()));
    EXPECT_EQ(using_->frameGeometry().topLeft(), QPoint(760, 332)); // below the first, not on it

    // Left where it runs over the bottom-right corner, a viewer opened again is moved back by the
    // overflow, its size kept.
    keys->move(1100, 700);
    keys->close();
    ASSERT_FALSE(keys->isVisible());
    ASSERT_TRUE(WinHelp(kMainWindow, "orbis.hlp", HELP_INDEX, 0));
    EXPECT_TRUE(keys->isVisible());
    EXPECT_EQ(keys->frameGeometry(), QRect(760, 360, 520, 440));
}

TEST_F(HelpWindows, EscapeAndCtrlWCloseAViewerAsItsCloseBoxDoes) {
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {{"Escape", Qt::Key_Escape, Qt::NoModifier}, {"Ctrl+W", Qt::Key_W, Qt::ControlModifier}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.name);
        ASSERT_TRUE(WinHelp(kMainWindow, "orbis.hlp", HELP_INDEX, 0));
        QWidget* w = viewer("orbis.hlp");
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        QWidget* focus = w->focusWidget() ? w->focusWidget() : w;
        QTest::keyClick(focus, k.key, k.modifiers);
        EXPECT_FALSE(w->isVisible());
        EXPECT_EQ(viewer("orbis.hlp"), w); // hidden, as by the close box; HELP_QUIT alone ends it
    }
}
