// SPDX-License-Identifier: GPL-3.0-or-later
// The order of sorted list boxes and drop-down lists: the Windows-1252 bytes compared one by one with
// letter case ignored. It is the same on every machine and in every locale, unlike Qt's locale-aware
// collation ("New York" before "Newport", "Port St. Lucie" before "Portland").
#pragma once

#include <string_view>

namespace platform::gui {

// The lower-case form of a Windows-1252 byte: A-Z, the accented capitals 0xC0-0xDE (but 0xD7, the
// multiplication sign) and the three capitals of 0x8A, 0x8C, 0x8E, and 0x9F (Y with diaeresis).
unsigned char foldCase(unsigned char byte);

// Negative, 0 or positive as a sorts before, with or after b. A text that is the start of another
// sorts first.
int compareText(std::string_view a, std::string_view b);

} // namespace platform::gui
