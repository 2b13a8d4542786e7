// SPDX-License-Identifier: GPL-3.0-or-later
// The one loop: the core's GetMessage runs Qt's events while it waits, and takes input, paint and
// timer messages from here when its own queue is empty. Internal to the window system.
#pragma once

#include "platform/core/Types.h"

namespace platform::gui {

// Puts the loop hooks and the input filter in place.
void installLoop();
// Drops the timers of a window that is being destroyed.
void forgetTimers(HWND wnd);

} // namespace platform::gui
