// SPDX-License-Identifier: GPL-3.0-or-later
// main() of the shell's test programs: a private session under Qt's offscreen platform, on a screen
// of ORBIS_TEST_SCREEN_WIDTH x ORBIS_TEST_SCREEN_HEIGHT pixels without window frames, and this test
// process joined to the session as the program ORBIS.
#include "platform/core/testing/TempSession.h"
#include "platform/gui/Automation.h"
#include "platform/gui/Gui.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    platform::testing::TempSession session;
    const std::string screens = platform::testing::makeTempDir("orbis-screen");
    const std::string config = screens + "/offscreen.json";
    std::ofstream(config) << "{ \"windowFrameMargins\": false, \"screens\": [ { \"name\": \"map\", \"x\": 0, "
                             "\"y\": 0, \"width\": "
                          << ORBIS_TEST_SCREEN_WIDTH << ", \"height\": " << ORBIS_TEST_SCREEN_HEIGHT
                          << ", \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1 } ] }\n";
    const std::string platformArgument = "offscreen:configfile=" + config;
    setenv("QT_QPA_PLATFORM", platformArgument.c_str(), 1);
    QApplication app(argc, argv);
    // Joined first: any other service would join the session under the test program's own name.
    platform::joinSession("ORBIS");
    platform::installWindowSystem();
    platform::automation::enable();
    return RUN_ALL_TESTS();
}
