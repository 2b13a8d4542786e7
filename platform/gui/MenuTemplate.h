// SPDX-License-Identifier: GPL-3.0-or-later
// Menu resources: a menu bar of pop-ups holding items and separators.
//
// The text form (see tests/gui/data/*.menu):
//
//   menu 500
//     popup "&Options"
//       item "Take a &Quiz..." 501
//       item "&Beep" 502 toggle
//       separator
//       item "E&xit" 509
//     end
//   end
//
// "&" marks the mnemonic of an item; "toggle" marks an item that the program checks and unchecks, which
// is checkable from the start (checked or not, as CheckMenuItem sets it); pop-ups may nest. Positions count separators, as the menu
// services do.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::gui {

struct MenuItemTemplate {
    enum class Kind { Item, Separator, Popup } kind = Kind::Item;
    std::string text; // Windows-1252
    int command = 0;
    std::vector<MenuItemTemplate> items; // a pop-up's items
    bool toggle = false;
};

struct MenuTemplate {
    int number = -1;
    std::string name;
    std::vector<MenuItemTemplate> popups; // the bar's entries (pop-ups or plain items)
};

// Parses every menu of a file. On error gives a message naming the line and adds nothing.
std::optional<std::string> parseMenuTemplates(std::string_view file, std::vector<MenuTemplate>& out);

} // namespace platform::gui
