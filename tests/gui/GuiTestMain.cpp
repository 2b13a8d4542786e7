// SPDX-License-Identifier: GPL-3.0-or-later
// main() of the window tests: Qt's offscreen platform on a 640 x 400 screen whose windows have no
// frame margins (so frame and client positions are exact), a private session, the window system in
// place and the automation on.
#include "platform/core/testing/TempSession.h"
#include "platform/gui/Automation.h"
#include "platform/gui/Gui.h"
#include "platform/gui/testing/OffscreenScreen.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    platform::testing::TempSession session;
    platform::gui::testing::useOffscreenScreen(session.dir());
    QApplication app(argc, argv);
    platform::joinSession("GUITESTS");
    platform::installWindowSystem();
    platform::automation::enable();
    platform::automation::setTimeLimitMs(5000);
    return RUN_ALL_TESTS();
}
