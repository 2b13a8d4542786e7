// SPDX-License-Identifier: GPL-3.0-or-later
// The line reader shared by the dialog and menu formats: one statement a line, words separated by
// blanks, "quoted texts" with \" \\ \n \t escapes, '#' starting a comment outside quotes.
// Text in the files is UTF-8; quoted texts come out as the program's Windows-1252 bytes.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::gui {

struct Word {
    std::string text; // Windows-1252 for a quoted word, as written otherwise
    bool quoted = false;
};

struct Line {
    int number = 0;
    std::vector<Word> words;
};

// Splits the file into lines of words, dropping blank and comment lines. A quote left open is an
// error naming its line.
std::optional<std::string> splitLines(std::string_view file, std::vector<Line>& lines);

// "12" or "-12"; nullopt for anything else.
std::optional<int> parseNumber(std::string_view word);

// "12,34" (no blanks) into two numbers.
bool parsePair(std::string_view word, int& a, int& b);

} // namespace platform::gui
