// SPDX-License-Identifier: GPL-3.0-or-later
// What the lists and the inquiry windows share: how a list command is told apart, the text of the
// selected item, and the close request that a window makes of itself, told apart from the window
// manager's close.
#pragma once

#include "app/Platform.h"

#include <cstddef>

namespace orblist {

// A choice is a double click on an item or the OK command of the Enter key; a cancel is the Cancel
// button or the Cancel command of the Escape key. Other commands (a selection change among them) are
// neither.
enum class Command { Choice, Cancel, Other };
Command commandKind(WPARAM id, LPARAM lParam, int listId, int cancelId);

// The selected item's text, when an item is selected and its text fits in `size` bytes with its
// terminator.
bool selectedItem(HWND list, char* text, std::size_t size);

// Posts the window its close request and notes that the window asked for it itself.
void requestClose(HWND dlg);
// Whether the close now handled is the one the window asked for (and forgets it); false for the
// window manager's close.
bool closeRequested(HWND dlg);
// Forgets a close request left for a window handle that a new window now has.
void forgetClose(HWND dlg);
// Whether the window has asked to close, or has ended: a command still queued for it (a second click
// on "Okay") must not run the windows that follow a second time.
bool closing(HWND dlg);

} // namespace orblist
