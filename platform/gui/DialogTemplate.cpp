// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gui/DialogTemplate.h"

#include "platform/gui/TemplateText.h"

#include <array>
#include <utility>

namespace platform::gui {
namespace {

// Parses dialog template text in one pass over lines already split into words.
// parseDialogTemplates keeps track of the open dialog and hands each line to the header, control
// or setting parser, which fills that dialog in place. The parsers return nullopt for success and
// otherwise a message that at() starts with the line number; the first error ends the parse.
// Keywords count only when unquoted, so quoted text can't be taken for one. In this table three
// words share the kind Label, so the word used can't be told from the result.
constexpr std::array<std::pair<std::string_view, ControlKind>, 12> kKinds = {{
    {"label", ControlKind::Label},
    {"value", ControlKind::Label},
    {"text", ControlKind::Label},
    {"edit", ControlKind::Edit},
    {"multiedit", ControlKind::MultiEdit},
    {"list", ControlKind::List},
    {"dropdown", ControlKind::DropDown},
    {"radio", ControlKind::Radio},
    {"groupbox", ControlKind::GroupBox},
    {"button", ControlKind::Button},
    {"defbutton", ControlKind::DefButton},
    {"arrows", ControlKind::Arrows},
}};

constexpr std::array<std::pair<std::string_view, ControlOption>, 9> kOptions = {{
    {"border", OptBorder},
    {"tabstop", OptTabStop},
    {"group", OptGroup},
    {"sort", OptSort},
    {"notify", OptNotify},
    {"vscroll", OptVScroll},
    {"keepsel", OptKeepSelection},
    {"nowrap", OptNoWrap},
    {"disabled", OptDisabled},
}};

std::string at(const Line& line, std::string_view what) {
    return "line " + std::to_string(line.number) + ": " + std::string(what);
}

// The caller has already appended `c` to its dialog, so an error leaves it half filled there; that
// does no harm because the whole list is dropped on error.
std::optional<std::string> parseControl(const Line& line, ControlKind kind, ControlTemplate& c) {
    const auto& w = line.words;
    if (w.size() < 5) {
        return at(line, "a control needs kind, id, text, x,y and cx,cy");
    }
    c.kind = kind;
    // A "-" leaves the id at its default of -1.
    if (w[1].text != "-") {
        auto id = parseNumber(w[1].text);
        if (!id || *id < 0 || *id > 0xFFFF) {
            return at(line, "the control id '" + w[1].text + "' is not a number from 0 to 65535 or -");
        }
        c.id = *id;
    }
    if (!w[2].quoted) {
        return at(line, "the control text must be quoted");
    }
    c.text = w[2].text;
    if (!parsePair(w[3].text, c.x, c.y) || !parsePair(w[4].text, c.cx, c.cy)) {
        return at(line, "position and size are written x,y cx,cy");
    }
    for (std::size_t i = 5; i < w.size(); ++i) {
        bool known = false;
        for (auto [name, option] : kOptions) {
            if (w[i].text == name && !w[i].quoted) {
                // Options add up and repeating one changes nothing: "tabstop group" gives 2 | 4 =
                // 6.
                c.options |= option;
                known = true;
            }
        }
        if (!known) {
            return at(line, "unknown control option '" + w[i].text + "'");
        }
    }
    return std::nullopt;
}

std::optional<std::string> parseHeader(const Line& line, DialogTemplate& d) {
    const auto& w = line.words;
    if (w.size() < 2 || w.size() > 3) {
        return at(line, "write: dialog NUMBER-OR-NAME \"caption\"");
    }
    // Quoting decides between number and name: 340 sets the number, "340" in quotes sets the name.
    // A bare number out of range is an error and is not taken as a name.
    if (auto number = parseNumber(w[1].text); number && !w[1].quoted) {
        if (*number < 0 || *number > 0xFFFF) {
            return at(line, "a template number runs from 0 to 65535");
        }
        d.number = *number;
    } else {
        d.name = w[1].text;
    }
    if (w.size() == 3) {
        if (!w[2].quoted) {
            return at(line, "the caption must be quoted");
        }
        d.caption = w[2].text;
    }
    return std::nullopt;
}

// at X,Y / size CX,CY / font ... / style ... (several may share a line: "at 6,37 size 82,67").
std::optional<std::string> parseSetting(const Line& line, DialogTemplate& d) {
    const auto& w = line.words;
    std::size_t i = 0;
    // Each branch steps over its keyword and operands: "at 6,37 size 82,67" moves i from 0 to 2 to
    // 4, the end. A setting given twice keeps the later value.
    while (i < w.size()) {
        const std::string& key = w[i].text;
        // The size check comes before w[i + 1] is read. A keyword at the end of the line without
        // its operand falls through to the unknown setting error.
        if ((key == "at" || key == "size") && i + 1 < w.size()) {
            bool ok = key == "at" ? parsePair(w[i + 1].text, d.x, d.y) : parsePair(w[i + 1].text, d.cx, d.cy);
            if (!ok) {
                return at(line, key + " is followed by two numbers: x,y");
            }
            i += 2;
        } else if (key == "font" && i + 1 < w.size() && w[i + 1].text == "system" && !w[i + 1].quoted) {
            // A fresh FontSpec also clears the face and points of an earlier font setting.
            d.font = FontSpec{};
            i += 2;
        } else if (key == "font" && i + 2 < w.size() && w[i + 1].quoted) {
            auto points = parseNumber(w[i + 2].text);
            if (!points || *points <= 0) {
                return at(line, "a font is written: font \"Face\" POINTS");
            }
            // The false marks a font other than the system one: font "Helv" 8 gives {false,
            // "Helv", 8}.
            d.font = FontSpec{false, w[i + 1].text, *points};
            i += 3;
        } else if (key == "style" && i + 1 < w.size() && w[i + 1].text == "sysmenu") {
            d.sysMenu = true;
            i += 2;
        } else {
            return at(line, "unknown dialog setting '" + key + "'");
        }
    }
    return std::nullopt;
}

std::optional<ControlKind> kindOf(const Word& word) {
    for (auto [name, kind] : kKinds) {
        if (!word.quoted && word.text == name) {
            return kind;
        }
    }
    return std::nullopt;
}

} // namespace

// Returns the first match, so -1 finds the first control without an id. The pointer is into
// `controls` and goes stale when that vector grows or is moved from by assignment.
const ControlTemplate* DialogTemplate::control(int id) const {
    for (const auto& c : controls) {
        if (c.id == id) {
            return &c;
        }
    }
    return nullptr;
}

std::optional<std::string> parseDialogTemplates(std::string_view file, std::vector<DialogTemplate>& out) {
    std::vector<Line> lines;
    if (auto error = splitLines(file, lines)) {
        return error;
    }
    // Dialogs collect here and reach `out` only after the last line, so an error in the third
    // dialog doesn't leave the first two behind.
    std::vector<DialogTemplate> parsed;
    DialogTemplate* open = nullptr;
    for (const Line& line : lines) {
        // front() needs at least one word, so this relies on splitLines giving no empty lines.
        const Word& first = line.words.front();
        if (first.text == "dialog" && !first.quoted) {
            if (open) {
                return at(line, "the dialog before this one has no 'end'");
            }
            // Growing the vector can move its elements, which would leave `open` dangling; the
            // check above ensures that no dialog is open when one is added.
            open = &parsed.emplace_back();
            if (auto error = parseHeader(line, *open)) {
                return error;
            }
        } else if (!open) {
            return at(line, "expected 'dialog'");
        } else if (first.text == "end" && !first.quoted && line.words.size() == 1) {
            // Checked only at 'end' because the size may stand on any line of the block. The
            // defaults of 0 also catch a dialog that never sets one.
            if (open->cx <= 0 || open->cy <= 0) {
                return at(line, "the dialog has no size");
            }
            open = nullptr;
        } else if (auto kind = kindOf(first)) {
            if (auto error = parseControl(line, *kind, open->controls.emplace_back())) {
                return error;
            }
        } else if (auto error = parseSetting(line, *open)) {
            return error;
        }
    }
    if (open) {
        return "the last dialog has no 'end'";
    }
    // Appends after whatever `out` already holds; dialogs with the same number or name are all
    // kept.
    for (auto& d : parsed) {
        out.push_back(std::move(d));
    }
    return std::nullopt;
}

} // namespace platform::gui
