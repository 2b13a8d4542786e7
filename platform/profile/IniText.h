// SPDX-License-Identifier: GPL-3.0-or-later
// A profile file held as its lines, so that one key can be changed while every other line, comment
// and blank stays as it was. Internal to the profile library, and used by its tests.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::profile {

class IniText {
public:
    explicit IniText(std::string_view bytes = {});

    // The value of the key in the first section of that name, blanks around it dropped.
    std::optional<std::string> value(std::string_view section, std::string_view key) const;
    std::vector<std::string> sections() const;
    std::vector<std::string> keys(std::string_view section) const;

    void set(std::string_view section, std::string_view key, std::string_view value);
    void removeKey(std::string_view section, std::string_view key);
    void removeSection(std::string_view section);

    std::string bytes() const;

private:
    struct Line {
        std::string text; // without its line break
        std::string ending;
    };
    struct Span {
        std::size_t header; // the "[section]" line
        std::size_t end;    // one past the section's last line
    };
    std::optional<Span> findSection(std::string_view section) const;
    std::optional<std::size_t> findKey(const Span& span, std::string_view key) const;
    std::string newLineEnding() const;

    std::vector<Line> lines_;
};

} // namespace platform::profile
