// SPDX-License-Identifier: GPL-3.0-or-later
// Windows-1252 text at the boundary of the widgets. The program keeps its text as 8-bit Windows-1252
// bytes; Qt keeps Unicode. These two functions are the only place where one becomes the other.
#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace platform::gui {

// Every byte maps to one character; the five bytes that Windows-1252 leaves undefined (0x81, 0x8D,
// 0x8F, 0x90, 0x9D) map to the C1 controls of the same value, so that any byte string survives a round
// trip.
QString fromCp1252(std::string_view bytes);

// The text in composed form (NFC), so that a letter with a combining accent becomes the one
// character it stands for; characters without a Windows-1252 byte are left out, never stored as '?'.
std::string toCp1252(const QString& text);

// Whether the character has a byte in Windows-1252 (the five undefined bytes count, as above).
bool hasCp1252Byte(char32_t character);

} // namespace platform::gui
