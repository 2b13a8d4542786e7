// SPDX-License-Identifier: GPL-3.0-or-later
// The session's window table as this program sees it: entries of windows whose program runs.
#pragma once

#include "platform/core/Process.h"

namespace platform::detail {

// The window's entry when the window exists and its program runs (an ended program is reaped on the
// way); nullptr otherwise. Call with the arena lock held.
arena::WindowEntry* liveWindow(Process& p, arena::Header& h, HWND wnd);

} // namespace platform::detail
