// SPDX-License-Identifier: GPL-3.0-or-later
// How the window system tells a test's automation what happens as it runs: a modal dialog or message
// box going up or down, the pointer services called. The automation (its own library, which only tests
// and benchmarks link) sets these; in the shipped program they stay empty and cost one test each.
#pragma once

#include "platform/core/Types.h"

#include <functional>

namespace platform::gui {

struct MessageBoxRun;

struct AutomationHooks {
    // The modal dialog is shown and about to run its loop.
    std::function<void(HWND dialog)> dialogOpened;
    // The box is shown and about to run its loop; closed: it has an answer and is hidden.
    std::function<void(MessageBoxRun& run)> messageBoxOpened;
    std::function<void(MessageBoxRun& run)> messageBoxClosed;
    // SetCursor and SetCursorPos were called.
    std::function<void(HCURSOR cursor)> cursorSet;
    std::function<void(int x, int y)> cursorPositionSet;
};

void setAutomationHooks(AutomationHooks hooks);
const AutomationHooks& automationHooks();

} // namespace platform::gui
