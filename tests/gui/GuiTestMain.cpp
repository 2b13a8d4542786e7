// main() of the window tests: Qt's offscreen platform on a 640 x 400 screen whose windows have no
// frame margins (so frame and client positions are exact), a private session, the window system in
// place and the automation on.
#include "platform/core/testing/TempSession.h"
#include "platform/gui/Automation.h"
#include "platform/gui/Gui.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    platform::testing::TempSession session;
    std::string config = session.dir() + "/offscreen.json";
    std::ofstream(config) << R"({"screens": [{"name": "screen", "x": 0, "y": 0, "width": 640, "height": 400,)"
                          << R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}], "windowFrameMargins": false})";
    std::string platformSpec = "offscreen:configfile=" + config;
    setenv("QT_QPA_PLATFORM", platformSpec.c_str(), 1);
    QApplication app(argc, argv);
    platform::joinSession("GUITESTS");
    platform::installWindowSystem();
    platform::automation::enable();
    platform::automation::setTimeLimitMs(5000);
    return RUN_ALL_TESTS();
}
