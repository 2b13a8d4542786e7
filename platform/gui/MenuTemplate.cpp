// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gui/MenuTemplate.h"

#include "platform/gui/TemplateText.h"

namespace platform::gui {
namespace {

// Turns the text of a menu file into menu templates in one pass over its split lines. A stack of
// open item lists decides where each popup, item or separator lands, and 'end' pops it. The first
// error stops the parse and comes back as a message.
std::string at(const Line& line, std::string_view what) {
    return "line " + std::to_string(line.number) + ": " + std::string(what);
}

// A quoted word never counts as a keyword, so a text such as "end" stays text.
bool is(const Word& w, std::string_view keyword) { return !w.quoted && w.text == keyword; }

std::optional<std::string> parseItem(const Line& line, MenuItemTemplate& item) {
    const auto& w = line.words;
    // A fourth word is accepted only as an unquoted toggle; anything else there fails the size
    // check below.
    bool toggle = w.size() == 4 && is(w[3], "toggle");
    if ((w.size() != 3 && !toggle) || !w[1].quoted) {
        return at(line, "write: item \"text\" COMMAND [toggle]");
    }
    auto command = parseNumber(w[2].text);
    if (!command || *command < 0 || *command > 0xFFFF) {
        return at(line, "a command number runs from 0 to 65535");
    }
    item.text = w[1].text;
    item.command = *command;
    item.toggle = toggle;
    return std::nullopt;
}

} // namespace

std::optional<std::string> parseMenuTemplates(std::string_view file, std::vector<MenuTemplate>& out) {
    std::vector<Line> lines;
    if (auto error = splitLines(file, lines)) {
        return error;
    }
    // Menus collect here and reach `out` only once the whole file has parsed, so an error halfway
    // leaves `out` untouched.
    std::vector<MenuTemplate> parsed;
    // The open menu and the chain of open pop-ups inside it.
    MenuTemplate* menu = nullptr;
    // These pointers stay valid because only the innermost list grows, and `parsed` grows only
    // when no menu is open.
    std::vector<std::vector<MenuItemTemplate>*> open;
    for (const Line& line : lines) {
        const auto& w = line.words;
        if (is(w[0], "menu")) {
            if (menu) {
                return at(line, "the menu before this one has no 'end'");
            }
            if (w.size() != 2) {
                return at(line, "write: menu NUMBER-OR-NAME");
            }
            menu = &parsed.emplace_back();
            // A quoted number is a name: menu "500" leaves `number` at -1.
            if (auto number = parseNumber(w[1].text); number && !w[1].quoted) {
                menu->number = *number;
            } else {
                menu->name = w[1].text;
            }
            open.push_back(&menu->popups);
        } else if (!menu) {
            return at(line, "expected 'menu'");
        } else if (is(w[0], "popup")) {
            if (w.size() != 2 || !w[1].quoted) {
                return at(line, "write: popup \"text\"");
            }
            auto& popup = open.back()->emplace_back();
            popup.kind = MenuItemTemplate::Kind::Popup;
            popup.text = w[1].text;
            open.push_back(&popup.items);
        } else if (is(w[0], "item")) {
            if (auto error = parseItem(line, open.back()->emplace_back())) {
                return error;
            }
        } else if (is(w[0], "separator") && w.size() == 1) {
            // Depth 1 is the bar itself, which takes items and pop-ups but no separators.
            if (open.size() == 1) {
                return at(line, "a separator belongs in a pop-up");
            }
            open.back()->push_back({MenuItemTemplate::Kind::Separator, {}, 0, {}, false});
        } else if (is(w[0], "end") && w.size() == 1) {
            // For menu, popup, end, end the depth runs 1, 2, 1, 0; at 0 the menu is closed and
            // only another 'menu' may follow.
            open.pop_back();
            if (open.empty()) {
                menu = nullptr;
            }
        } else {
            return at(line, "unknown menu statement '" + w[0].text + "'");
        }
    }
    if (menu) {
        return "the last menu has no 'end'";
    }
    for (auto& m : parsed) {
        out.push_back(std::move(m));
    }
    return std::nullopt;
}

} // namespace platform::gui
