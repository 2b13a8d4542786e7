// SPDX-License-Identifier: GPL-3.0-or-later
// Record texts as every module reads them: a field cut to a terminated text, and names compared with
// letter case ignored in the Windows-1252 order of the sorted lists.
#include "app/Text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Names {
    const char* a;
    const char* b;
    std::size_t width;
    bool same;
};

TEST(AppText, NamesAreTheSameWithWindows1252LetterCaseIgnored) {
    const Names cases[] = {
        {"Kansas", "KANSAS", 21, true},
        {"Montr\xE9" "al", "MONTR\xC9" "AL", 21, true},   // e and E with acute accent
        {"\x9C" "uvre", "\x8C" "UVRE", 21, true},         // oe and OE
        {"\xFF" "pres", "\x9F" "PRES", 21, true},         // y and Y with diaeresis
        {"\x9A" "umava", "\x8A" "UMAVA", 21, true},       // s and S with caron
        {"a\xF7", "A\xD7", 21, false},                    // the division and multiplication signs differ
        {"Kansas", "Kansas City", 21, false},             // the start of a name is not the name
        {"Kansas", "Kans", 21, false},
        {"Kansas", "KANSAS CITY", 6, true},               // only the field's width counts
        {"", "", 21, true},
    };
    for (const Names& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(app::sameIgnoringCase(c.a, c.b, c.width), c.same);
        EXPECT_EQ(app::sameIgnoringCase(c.b, c.a, c.width), c.same);
    }
}

TEST(AppText, AFieldIsCutAtItsTerminatorItsWidthAndTheRoomOfItsText) {
    const char field[8] = {'1', '2', '3', '*', '4', '5', '6', '7'}; // no terminator inside the field
    char wide[20];
    app::fieldText(wide, field, sizeof field);
    EXPECT_EQ(std::string(wide), "123*4567");
    char narrow[4];
    app::fieldText(narrow, field, sizeof field);
    EXPECT_EQ(std::string(narrow), "123");
    const char terminated[8] = {'4', '*', '5', '\0', 'x', 'y', 'z', '\0'};
    app::fieldText(wide, terminated, sizeof terminated);
    EXPECT_EQ(std::string(wide), "4*5");
}

} // namespace
