// SPDX-License-Identifier: GPL-3.0-or-later
// Windows-1252 at the widget boundary and the order of sorted lists.
#include "platform/gui/Cp1252.h"
#include "platform/gui/TextOrder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace platform::gui;

// Checks the conversion between Windows-1252 bytes and QString, and the comparison that orders
// sorted lists. compareText takes the byte strings themselves and answers by sign, as strcmp does:
// it goes byte by byte with case folded, not by a language's collation.
TEST(Cp1252, EveryByteSurvivesTheRoundTrip) {
    std::string all;
    // Starts at 1 to leave out the terminator. The range includes bytes to which Windows-1252
    // assigns no character, such as 0x81, and these must come back unchanged too.
    for (int b = 1; b < 256; ++b) {
        all.push_back(static_cast<char>(b));
    }
    EXPECT_EQ(toCp1252(fromCp1252(all)), all);
}

TEST(Cp1252, MapsTheHighBytesToTheirCharacters) {
    struct Case {
        const char* bytes;
        const char16_t* unicode;
    } cases[] = {
        {"\x80", u"\u20AC"},        // euro sign
        {"\x93quoted\x94", u"\u201Cquoted\u201D"},
        {"caf\xE9", u"caf\u00E9"},
        {"\x8A\x9A\x9F", u"\u0160\u0161\u0178"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        QString expected = QString::fromUtf16(c.unicode);
        EXPECT_EQ(fromCp1252(c.bytes), expected);
        EXPECT_EQ(toCp1252(expected), c.bytes);
    }
}

// Nothing is ever stored as '?': what has no byte is left out, and a letter followed by a combining
// accent is the one character it stands for.
TEST(Cp1252, ComposesAccentsAndLeavesOutCharactersWithoutAByte) {
    struct Case {
        const char16_t* unicode;
        const char* bytes;
    } cases[] = {
        {u"a\u4E2Db\U0001F600c", "abc"},
        {u"Cafe\u0301", "Caf\xE9"},
        {u"A\u030Angstr\u00F6m", "\xC5ngstr\xF6m"},
        {u"x\u0301", "x"}, // no Windows-1252 character is x with an acute accent
        {u"\u2122 \u20AC", "\x99 \x80"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(toCp1252(QString::fromUtf16(c.unicode)), c.bytes);
    }
}

TEST(TextOrder, SortsByBytesIgnoringCase) {
    // Each pair: the first sorts strictly before the second.
    std::vector<std::pair<std::string, std::string>> before = {
        {"New York", "Newport"},
        {"Port St. Lucie", "Portland"},
        {"alabama", "Alaska"},
        {"ALASKA", "arizona"},
        {"Ohio", "Ohio City"},
        {"Zurich", "\xC9vora"},      // accented capitals sort after the plain letters
        {"\xE9vora", "\xDA" "beda"},    // e acute before U acute, whatever the case
        {"Saint Paul", "San Jose"},
    };
    for (const auto& [a, b] : before) {
        SCOPED_TRACE(a + " / " + b);
        EXPECT_LT(compareText(a, b), 0);
        // The swapped call must give the opposite sign, or std::sort would have no consistent
        // order to work with.
        EXPECT_GT(compareText(b, a), 0);
    }
    EXPECT_EQ(compareText("Des Moines", "DES MOINES"), 0);
    EXPECT_EQ(compareText("\xC9VORA", "\xE9vora"), 0);
    // D7 and F7 lie 0x20 apart, just as the accented letter pairs around them do, so folding the
    // whole range by that offset would wrongly make them equal.
    EXPECT_NE(compareText("\xD7", "\xF7"), 0); // multiplication and division signs are not letters
}

TEST(TextOrder, ASortedListIsTheSameWhateverTheInputOrder) {
    std::vector<std::string> names = {"Portland", "newport", "New York", "Port St. Lucie", "NEWARK"};
    auto sorted = names;
    std::sort(sorted.begin(), sorted.end(),
              [](const std::string& a, const std::string& b) { return compareText(a, b) < 0; });
    // The space (0x20) is below every letter, so "New York" comes before "NEWARK". No two names
    // are equal when case is ignored, so just one order is right.
    EXPECT_EQ(sorted, (std::vector<std::string>{"New York", "NEWARK", "newport", "Port St. Lucie", "Portland"}));
}
