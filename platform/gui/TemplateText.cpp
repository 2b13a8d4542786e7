// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gui/TemplateText.h"

#include "platform/gui/Cp1252.h"

#include <charconv>

namespace platform::gui {
namespace {

// Cuts template text into numbered lines of words and reads numbers out of single words. Each line
// is isolated before its words are scanned, so a quoted text cannot run on into the next line.
// Every line is counted, blank ones too, so that errors name the line as it stands in the file.
std::string lineError(int number, std::string_view what) {
    return "line " + std::to_string(number) + ": " + std::string(what);
}

// Reads a quoted word starting after its opening quote; pos ends after the closing quote.
bool readQuoted(std::string_view line, std::size_t& pos, std::string& utf8) {
    while (pos < line.size()) {
        char c = line[pos++];
        if (c == '"') {
            return true;
        }
        if (c == '\\' && pos < line.size()) {
            char e = line[pos++];
            // Any other escaped character stands for itself, which covers the quote and the
            // backslash. A backslash that ends the line has nothing to escape and is kept as it
            // is.
            utf8.push_back(e == 'n' ? '\n' : e == 't' ? '\t' : e);
            continue;
        }
        utf8.push_back(c);
    }
    return false;
}

} // namespace

std::optional<std::string> splitLines(std::string_view file, std::vector<Line>& lines) {
    int number = 0;
    std::size_t start = 0;
    while (start <= file.size()) {
        std::size_t end = file.find('\n', start);
        if (end == std::string_view::npos) {
            end = file.size();
        }
        std::string_view text = file.substr(start, end - start);
        start = end + 1;
        ++number;
        Line line{number, {}};
        std::size_t pos = 0;
        while (pos < text.size()) {
            char c = text[pos];
            if (c == ' ' || c == '\t' || c == '\r') {
                ++pos;
            } else if (c == '#') {
                break;
            } else if (c == '"') {
                ++pos;
                std::string utf8;
                if (!readQuoted(text, pos, utf8)) {
                    return lineError(number, "a quoted text is not closed");
                }
                // Decoding waits until the whole text is collected, since a UTF-8 character may
                // span several bytes. An empty quoted text still counts as a word.
                line.words.push_back({toCp1252(QString::fromUtf8(utf8.data(), qsizetype(utf8.size()))), true});
            } else {
                // A bare word also ends at a quote or '#', without a blank: ab"cd" gives two
                // words, and ab#cd gives only ab.
                std::size_t wordEnd = text.find_first_of(" \t\r#\"", pos);
                if (wordEnd == std::string_view::npos) {
                    wordEnd = text.size();
                }
                line.words.push_back({std::string(text.substr(pos, wordEnd - pos)), false});
                pos = wordEnd;
            }
        }
        if (!line.words.empty()) {
            lines.push_back(std::move(line));
        }
        if (end == file.size()) {
            break;
        }
    }
    return std::nullopt;
}

std::optional<int> parseNumber(std::string_view word) {
    int value = 0;
    auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    // from_chars stops at the first character that does not belong, so the end is checked too:
    // "12x" is refused, as is a number too large for int.
    if (ec != std::errc() || ptr != word.data() + word.size() || word.empty()) {
        return std::nullopt;
    }
    return value;
}

bool parsePair(std::string_view word, int& a, int& b) {
    std::size_t comma = word.find(',');
    if (comma == std::string_view::npos) {
        return false;
    }
    auto first = parseNumber(word.substr(0, comma));
    // Only the first comma splits, so "1,2,3" leaves "2,3" here, which parseNumber refuses. The
    // outputs are written only once both halves are good.
    auto second = parseNumber(word.substr(comma + 1));
    if (!first || !second) {
        return false;
    }
    a = *first;
    b = *second;
    return true;
}

} // namespace platform::gui
