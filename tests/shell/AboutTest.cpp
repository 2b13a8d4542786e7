// SPDX-License-Identifier: GPL-3.0-or-later
// The About dialog: opened once by the first-paint timer and again from the Help menu, never one over
// another, with the number of cities on file, the free memory in K and the logo.
#include "tests/shell/Harness.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace orbistest;

namespace {

RunOptions leaveAboutToTheTest() {
    RunOptions options;
    options.closeAbout = false;
    return options;
}

// The free memory shown, in K, and the figure the platform gives now.
void expectFreeMemory(const std::string& shown) {
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(shown.back(), 'K');
    const unsigned long long kilobytes = std::strtoull(shown.c_str(), nullptr, 10);
    EXPECT_EQ(std::to_string(kilobytes) + "K", shown);
    const unsigned long long now = GetFreeSpace(0) / 1024;
    // The machine's free memory moves a little between the two readings.
    EXPECT_NEAR(static_cast<double>(kilobytes), static_cast<double>(now), static_cast<double>(now) * 0.1);
    // Above 4 GiB a 32-bit figure would have wrapped to something far smaller.
    if (GetFreeSpace(0) > (1ull << 32)) {
        EXPECT_GT(kilobytes, 4ull * 1024 * 1024);
    }
}

QImage aboutPicture() {
    return QImage(QString::fromStdString(sourcePath("resources/about.bmp"))).convertToFormat(QImage::Format_RGB32);
}

} // namespace

TEST(About, OpensOnceByItselfAfterTheFirstPaint) {
    int opened = 0;
    std::string cities, memory, caption;
    HBITMAP logoWhileOpen = 0;
    bool stayedOpenAfterNothing = false, closedByEscape = false;
    runOrbis(leaveAboutToTheTest(), [&](Driver& run) {
        run.onDialog(DLG_ABOUT, [&](automation::Dialog& about) {
            ++opened;
            caption = about.caption();
            cities = about.text(3);
            memory = about.text(4);
            logoWhileOpen = HABOUTBMP;
            about.settle();
            stayedOpenAfterNothing = about.isOpen();
            about.pressEscape();
            about.settle();
            closedByEscape = !about.isOpen();
        });
        ASSERT_TRUE(run.waitUntil([&] { return opened == 1; }));
        EXPECT_EQ(cities, std::to_string(NUMCITY));
        EXPECT_EQ(HABOUTBMP, 0);
        // Later repaints do not open it again.
        for (int i = 0; i < 3; ++i) {
            InvalidateRect(run.main(), nullptr, FALSE);
            UpdateWindow(run.main());
        }
        ShowWindow(run.main(), SW_MINIMIZE);
        ShowWindow(run.main(), SW_SHOWNORMAL);
        run.waitUntil([] { return false; }, 600);
    });
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(automation::problems().empty()) << automation::problems().front();
    EXPECT_EQ(caption, "About Orbis");
    EXPECT_NE(logoWhileOpen, 0);
    EXPECT_TRUE(stayedOpenAfterNothing);
    EXPECT_TRUE(closedByEscape);
    expectFreeMemory(memory);
}

TEST(About, FromTheMenuShowsTheCountAndTheLogoAndNeverStacks) {
    int opened = 0;
    std::string cities;
    bool logoDrawn = false;
    runOrbis({}, [&](Driver& run) {
        NUMCITY = static_cast<std::int16_t>(NUMCITY - 1); // as after a deletion: the count shown is the current one
        run.commandInto(IDM_ABOUT, DLG_ABOUT, [&](automation::Dialog& about) {
            ++opened;
            cities = about.text(3);
            // A second About asked for meanwhile (a queued menu command, the timer) is refused.
            PostMessage(run.main(), WM_COMMAND, IDM_ABOUT, 0);
            ORBISTIMER(run.main(), ABOUTTIMER);
            about.settle();
            const QImage logo = aboutPicture();
            logoDrawn = true;
            for (int y = 0; y < logo.height(); y += 7)
                for (int x = 0; x < logo.width(); x += 7)
                    if (automation::surfacePixel(about.hwnd(), 30 + x, y) !=
                        RGB(static_cast<BYTE>(qRed(logo.pixel(x, y))), static_cast<BYTE>(qGreen(logo.pixel(x, y))),
                            static_cast<BYTE>(qBlue(logo.pixel(x, y)))))
                        logoDrawn = false;
            about.click(2);
        });
        NUMCITY = static_cast<std::int16_t>(NUMCITY + 1);
        run.settle();
    });
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(automation::problems().empty()) << automation::problems().front();
    EXPECT_TRUE(logoDrawn);
    EXPECT_FALSE(cities.empty());
    EXPECT_EQ(cities, std::to_string(NUMCITY - 1));
}
