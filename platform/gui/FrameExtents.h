// SPDX-License-Identifier: GPL-3.0-or-later
// What the window manager says its frame around a top-level window takes on each side (the
// _NET_FRAME_EXTENTS of the window), asked before the window is first shown, so that a window can be
// sized for its frame before it appears. Internal to the window system.
#pragma once

#include <optional>

class QWidget;

namespace platform::gui {

struct FrameExtents {
    int left = 0;
    int right = 0;
    int top = 0; // the title bar and the border above it
    int bottom = 0;
};

// The extents the window manager reports for the window, asking it for them when the window has
// none yet (_NET_REQUEST_FRAME_EXTENTS) and waiting a little for the answer. Nullopt when nothing is
// reported: no X11, no window manager, or one that does not say.
std::optional<FrameExtents> frameExtentsOf(QWidget* window);

} // namespace platform::gui
