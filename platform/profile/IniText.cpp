// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and editing profile text line by line.
//
// A "[name]" line opens a section; a line with '=' in a section is a key; anything else (comments
// starting with ';', blanks, stray text, keys before the first section) is kept but never matched.
// Section and key names match with ASCII letter case ignored and blanks around them dropped.
#include "platform/profile/IniText.h"

#include <algorithm>

namespace platform::profile {

namespace {
// Splits profile text into lines, each a text and its own line ending, and joins them again in
// bytes(), so unedited text comes back byte for byte. Lookups go through findSection, which yields
// a range of line indices, and then findKey within it; value, set and removeKey build on both.
// Lines are parsed afresh at each lookup, with no index kept beside them, so a Span or line index
// holds only until lines_ next changes.
std::string_view trim(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Independent of the locale: bytes outside A to Z pass unchanged, so accented letters match only
// in the same case.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == lower(y); });
}

std::optional<std::string_view> sectionName(std::string_view line) {
    line = trim(line);
    if (line.empty() || line.front() != '[')
        return std::nullopt;
    line.remove_prefix(1);
    // Text after the bracket is ignored and a missing bracket is tolerated: "[ Fonts ] x" and
    // "[Fonts" both give "Fonts".
    return trim(line.substr(0, line.find(']')));
}

// Both views point into the line that was parsed, so they must not outlive it or a change to it.
struct KeyLine {
    std::string_view key;
    std::string_view value;
};

std::optional<KeyLine> keyLine(std::string_view line) {
    const std::string_view trimmed = trim(line);
    if (trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '[')
        return std::nullopt;
    const auto equals = trimmed.find('=');
    if (equals == std::string_view::npos)
        return std::nullopt;
    // The first '=' splits the line, so "path = a=b" gives the key "path" and the value "a=b".
    return KeyLine{trim(trimmed.substr(0, equals)), trim(trimmed.substr(equals + 1))};
}
} // namespace

IniText::IniText(std::string_view bytes) {
    while (!bytes.empty()) {
        const auto newline = bytes.find('\n');
        Line line;
        if (newline == std::string_view::npos) {
            line.text = std::string(bytes);
            bytes = {};
        } else {
            line.text = std::string(bytes.substr(0, newline));
            line.ending = "\n";
            bytes.remove_prefix(newline + 1);
        }
        // "a\r\n" becomes the text "a" with the ending "\r\n", so no '\r' gets into a value. A
        // last line without a break keeps an empty ending, which set() checks for before adding
        // lines after it.
        if (!line.text.empty() && line.text.back() == '\r') {
            line.text.pop_back();
            line.ending = "\r" + line.ending;
        }
        lines_.push_back(std::move(line));
    }
}

// Of several sections with the same name the first is used. It runs up to the next header of
// whatever name, or to the end of the text.
std::optional<IniText::Span> IniText::findSection(std::string_view section) const {
    const std::string_view wanted = trim(section);
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const auto name = sectionName(lines_[i].text);
        if (!name || !sameName(*name, wanted))
            continue;
        std::size_t end = i + 1;
        while (end < lines_.size() && !sectionName(lines_[end].text))
            ++end;
        return Span{i, end};
    }
    return std::nullopt;
}

std::optional<std::size_t> IniText::findKey(const Span& span, std::string_view key) const {
    const std::string_view wanted = trim(key);
    for (std::size_t i = span.header + 1; i < span.end; ++i) {
        const auto entry = keyLine(lines_[i].text);
        if (entry && sameName(entry->key, wanted))
            return i;
    }
    return std::nullopt;
}

std::optional<std::string> IniText::value(std::string_view section, std::string_view key) const {
    const auto span = findSection(section);
    if (!span)
        return std::nullopt;
    const auto index = findKey(*span, key);
    if (!index)
        return std::nullopt;
    // findKey returns only indices of lines that keyLine accepts, so the result can be
    // dereferenced unchecked.
    return std::string(keyLine(lines_[*index].text)->value);
}

// Names come in file order, and a repeated section is listed each time.
std::vector<std::string> IniText::sections() const {
    std::vector<std::string> names;
    for (const Line& line : lines_)
        if (const auto name = sectionName(line.text))
            names.emplace_back(*name);
    return names;
}

std::vector<std::string> IniText::keys(std::string_view section) const {
    std::vector<std::string> names;
    if (const auto span = findSection(section))
        for (std::size_t i = span->header + 1; i < span->end; ++i)
            if (const auto entry = keyLine(lines_[i].text))
                names.emplace_back(entry->key);
    return names;
}

std::string IniText::newLineEnding() const {
    // One "\r\n" line is enough to make added lines use it; text without one, empty text included,
    // gets "\n".
    const bool crlf = std::any_of(lines_.begin(), lines_.end(), [](const Line& line) { return line.ending == "\r\n"; });
    return crlf ? "\r\n" : "\n";
}

void IniText::set(std::string_view section, std::string_view key, std::string_view value) {
    const std::string ending = newLineEnding();
    const std::string entry = std::string(trim(key)) + "=" + std::string(value);
    auto span = findSection(section);
    if (!span) {
        // An unfinished last line is closed first, or the new header would run on from it. A blank
        // line then sets the section apart, unless the text is empty or already ends in a blank
        // line.
        if (!lines_.empty()) {
            if (lines_.back().ending.empty())
                lines_.back().ending = ending;
            if (!trim(lines_.back().text).empty())
                lines_.push_back({"", ending});
        }
        lines_.push_back({"[" + std::string(trim(section)) + "]", ending});
        lines_.push_back({entry, ending});
        return;
    }
    if (const auto index = findKey(*span, key)) {
        // The whole text is replaced, but the line keeps its ending: setting "size" to 4 turns
        // "Size = 3" into "size=4".
        lines_[*index].text = entry;
        return;
    }
    // After the section's last line that is not blank, so blank lines between sections stay put.
    std::size_t after = span->end - 1;
    while (after > span->header && trim(lines_[after].text).empty())
        --after;
    if (lines_[after].ending.empty())
        lines_[after].ending = ending;
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(after + 1), Line{entry, ending});
}

void IniText::removeKey(std::string_view section, std::string_view key) {
    const auto span = findSection(section);
    if (!span)
        return;
    // Only the first match goes; a later line with the same key then becomes the one value()
    // finds.
    if (const auto index = findKey(*span, key))
        lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(*index));
}

// Takes everything from the header up to the next one, including comments and blanks that stand
// just above that next header.
void IniText::removeSection(std::string_view section) {
    if (const auto span = findSection(section))
        lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(span->header), lines_.begin() + static_cast<std::ptrdiff_t>(span->end));
}

std::string IniText::bytes() const {
    std::string out;
    for (const Line& line : lines_)
        out += line.text + line.ending;
    return out;
}

} // namespace platform::profile
