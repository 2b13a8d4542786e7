// SPDX-License-Identifier: GPL-3.0-or-later
// Dialog templates: a dialog's caption, place and size in dialog units, its font and its controls.
//
// The text form, one dialog per block (see tests/gui/data/*.dlg):
//
//   dialog 340 "Inquire City"         # number or name, then the caption ("" for none)
//     at 6,37 size 82,67              # dialog units, relative to the owner's client area
//     font system                     # or: font "Helv" 8
//     style sysmenu                   # optional: a system menu (and so a close box)
//     groupbox -   "Search Criteria"  1,0   78,49
//     radio    341 "Cities in State"  4,12  72,12
//     button   345 "Okay"             6,52  28,12  tabstop
//   end
//
// Each control line: kind, id ("-" for none), text, x,y, cx,cy, then options. Kinds: label (also
// value, text: left-aligned word-wrapped static text), edit, multiedit, list, dropdown, radio,
// groupbox, button, defbutton, arrows (the up/down arrow pair). Options: border, tabstop, group, sort,
// notify, vscroll, keepsel (selection kept visible without the focus), nowrap, disabled.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::gui {

enum class ControlKind { Label, Edit, MultiEdit, List, DropDown, Radio, GroupBox, Button, DefButton, Arrows };

enum ControlOption : unsigned {
    OptBorder = 1u << 0,
    OptTabStop = 1u << 1,
    OptGroup = 1u << 2,
    OptSort = 1u << 3,
    OptNotify = 1u << 4,
    OptVScroll = 1u << 5,
    OptKeepSelection = 1u << 6,
    OptNoWrap = 1u << 7,
    OptDisabled = 1u << 8,
};

struct ControlTemplate {
    ControlKind kind = ControlKind::Label;
    int id = -1; // -1: no id
    std::string text;
    int x = 0, y = 0, cx = 0, cy = 0;
    unsigned options = 0;

    bool has(ControlOption o) const { return (options & o) != 0; }
};

struct FontSpec {
    bool system = true;
    std::string face; // when not the system font
    int points = 0;
};

struct DialogTemplate {
    int number = -1;  // the template's number, or -1 when it has a name
    std::string name; // the template's name, empty when it has a number
    std::string caption;
    int x = 0, y = 0, cx = 0, cy = 0;
    FontSpec font;
    bool sysMenu = false;
    std::vector<ControlTemplate> controls;

    const ControlTemplate* control(int id) const;
};

// Parses every dialog of a file. On error gives a message naming the line and adds nothing.
std::optional<std::string> parseDialogTemplates(std::string_view file, std::vector<DialogTemplate>& out);

} // namespace platform::gui
