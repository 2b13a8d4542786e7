// SPDX-License-Identifier: GPL-3.0-or-later
// How the keyboard moves between a dialog's controls. Tab and Shift+Tab go through the tab stops in
// template order, round from the last to the first; a radio group (a run of consecutive radio
// buttons, a button marked `group` starting a new run) is one stop, whatever tab stops its buttons
// have. Within a group the arrow keys move to the next or previous button, round at its ends, and
// choose it as a click does. Internal to the window system.
#pragma once

#include "platform/gui/Host.h"

#include <vector>

class QKeyEvent;

namespace platform::gui {

// The buttons of the radio group that `control` belongs to, in template order; empty when it is no
// radio button.
std::vector<HWND> radioGroupOf(HWND control);

// Where Tab lands in `control`'s radio group: the checked button, else the first that can take the
// focus. Any other control is its own stop.
HWND groupStop(HWND control);

// Tab, Shift+Tab, and the arrows on a radio button; true when the key was used.
bool navigationKey(Host& dialog, QWidget* receiver, QKeyEvent* event);

} // namespace platform::gui
