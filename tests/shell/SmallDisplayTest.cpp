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

// With the database missing as well, the display's refusal comes first and the open's error second,
// as in a start that opens the database at its own step, even though the early start found the open
// refused before the window existed; neither shows the window, and no server is left.
TEST(SmallDisplay, ComesBeforeTheOpenErrorWhenTheDatabaseIsMissing) {
    std::vector<std::vector<std::string>> runs;
    for (const bool early : {true, false}) {
        SCOPED_TRACE(early ? "opened ahead" : "opened at its step");
        RunOptions options;
        options.database = false;
        options.earlyStart = early;
        bool windowVisible = false;
        options.beforeStart = [&] {
            for (int i = 0; i < 2; ++i)
                automation::onMessageBox([&](automation::MessageBoxView& box) {
                    windowVisible |= IsWindowVisible(FindWindow("Orbis", "Orbis")) != 0;
                    box.press(IDOK);
                });
        };
        EXPECT_EQ(runOrbis(options), 0);
        std::vector<std::string> boxes;
        for (const auto& box : automation::messageBoxes())
            boxes.push_back(box.caption + "|" + box.text + "|" + (box.owner != 0 ? "owned" : "no owner"));
        EXPECT_FALSE(windowVisible);
        EXPECT_FALSE(serverRunning());
        runs.push_back(boxes);
    }
    ASSERT_EQ(runs[0].size(), 2u);
    EXPECT_EQ(runs[0][0], "--ERROR--|Orbis will not function correctly with\n system display device.\n|owned");
    EXPECT_EQ(runs[0][1],
              "ORBIS ERROR|Error Opening Database.\nCheck installation instructions.\nError Code:  131|no owner");
    EXPECT_EQ(runs[0], runs[1]);
}
