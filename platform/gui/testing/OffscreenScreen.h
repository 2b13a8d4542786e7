// SPDX-License-Identifier: GPL-3.0-or-later
// For GUI tests: Qt's offscreen platform with a screen of a chosen size whose windows have no frame
// margins, so that frame and client positions come out exact.
#pragma once

#include <string>

namespace platform::gui::testing {

// Writes the offscreen platform's configuration file into `dir` and points QT_QPA_PLATFORM at it.
// Call before the QApplication is made.
void useOffscreenScreen(const std::string& dir, int width = 640, int height = 400);

} // namespace platform::gui::testing
