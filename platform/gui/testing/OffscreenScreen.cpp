// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gui/testing/OffscreenScreen.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace platform::gui::testing {

// Describes one screen at 96 dpi and scale 1 in a JSON file and names it in the environment, which
// Qt reads when the application object is made.
void useOffscreenScreen(const std::string& dir, int width, int height) {
    std::string config = dir + "/offscreen.json";
    std::ofstream out(config);
    out << R"({"screens": [{"name": "screen", "x": 0, "y": 0, "width": )" << width << R"(, "height": )" << height
        << R"(, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}], "windowFrameMargins": false})";
    // Closing flushes the buffer, so the test below catches a late write error as well as a failed
    // open.
    out.close();
    if (!out) {
        throw std::runtime_error("cannot write " + config);
    }
    std::string platform = "offscreen:configfile=" + config;
    setenv("QT_QPA_PLATFORM", platform.c_str(), 1);
}

} // namespace platform::gui::testing
