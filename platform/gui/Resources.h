// SPDX-License-Identifier: GPL-3.0-or-later
// The program's dialog templates and menus: every "*.dlg" and "*.menu" file compiled into the program
// with the Qt resource system, read once at the first look-up. Templates and menus are found by
// number (MAKEINTRESOURCE) or by name, letter case ignored.
#pragma once

#include "platform/core/Api.h"
#include "platform/gui/DialogTemplate.h"
#include "platform/gui/MenuTemplate.h"

#include <optional>
#include <string>
#include <string_view>

namespace platform::gui {

// nullptr when the program holds no such template or menu.
const DialogTemplate* findDialogTemplate(LPCSTR name);
const MenuTemplate* findMenuTemplate(LPCSTR name);

// Adds the templates or menus of a text in the file format (a later one of the same number or name
// replaces the earlier); gives the parse error, naming the line, when the text is refused.
std::optional<std::string> addDialogTemplates(std::string_view text);
std::optional<std::string> addMenuTemplates(std::string_view text);

} // namespace platform::gui
