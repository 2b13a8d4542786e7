// SPDX-License-Identifier: GPL-3.0-or-later
// Menus as Qt menu bars and menus: one handle per bar and per pop-up. A chosen item posts WM_COMMAND
// with its command to the window, which receives it from the queue, outside Qt's menu code.
#pragma once

#include "platform/gui/Host.h"

namespace platform::gui {

// Puts the menu bar `menu` (from LoadMenu) on the window.
void attachMenu(Host& h, HMENU menu);
// Forgets the window's menu bar and its pop-ups (their widgets go with the window).
void detachMenu(Host& h);
// The command items of the window's menu bar, for the automation; nullptr when there is no such item.
class QAction* findMenuCommand(HWND wnd, int command);
// F10 puts the window's keyboard in its menu bar, with the first title highlighted, or takes it out
// again (as a lone Alt does, and Escape); true when the key was taken.
bool menuKey(Host& h, QWidget* receiver, QEvent* event);
// Puts the keyboard in the menu bar, or takes it out when it is there.
void toggleMenuKeyboard(Host& h);

} // namespace platform::gui
