// SPDX-License-Identifier: GPL-3.0-or-later
// On a display of 640 x 400 the map window warns that it cannot work there, is shown, and the program
// then ends at once through its destroy handling, closing the database.
#include "tests/shell/Harness.h"

#include <gtest/gtest.h>

using namespace orbistest;

TEST(SmallDisplay, IsReportedAndTheProgramEndsRightAfterItsWindowAppeared) {
    bool scriptRan = false;
    HWND owner = 0;
    bool visibleAtBox = true;
    RunOptions options;
    options.beforeStart = [&] {
        automation::onMessageBox([&](automation::MessageBoxView& box) {
            owner = box.owner();
            visibleAtBox = IsWindowVisible(box.owner()) != 0;
            box.press(IDOK);
        });
        platform::help::startRecording();
    };
    const int code = runOrbis(options, [&](Driver&) { scriptRan = true; });
    const auto calls = platform::help::recordedCalls();
    platform::help::stopRecording();
    EXPECT_EQ(code, 0);
    ASSERT_EQ(automation::messageBoxes().size(), 1u);
    const auto& box = automation::messageBoxes()[0];
    EXPECT_EQ(box.text, "Orbis will not function correctly with\n system display device.\n");
    EXPECT_EQ(box.caption, "--ERROR--");
    EXPECT_EQ(box.flags & MB_ICONMASK, MB_ICONHAND);
    EXPECT_NE(owner, 0);
    EXPECT_EQ(owner, HWNDMAIN);
    EXPECT_FALSE(visibleAtBox);
    // Start-up went on: the window was shown with the map, and the loop ended it before anything else.
    EXPECT_TRUE(IsWindowVisible(HWNDMAIN));
    EXPECT_GT(NUMCITY, 0);
    EXPECT_FALSE(scriptRan);
    EXPECT_FALSE(serverRunning());
    EXPECT_EQ(calls.size(), 2u);
}
