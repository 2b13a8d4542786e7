// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gui/TextOrder.h"

#include <array>

namespace platform::gui {
namespace {

constexpr unsigned char lowerOf(unsigned char byte) {
    if ((byte >= 'A' && byte <= 'Z') || (byte >= 0xC0 && byte <= 0xDE && byte != 0xD7)) {
        return static_cast<unsigned char>(byte + 0x20);
    }
    switch (byte) {
    case 0x8A: // S caron
    case 0x8C: // OE
    case 0x8E: // Z caron
        return static_cast<unsigned char>(byte + 0x10);
    case 0x9F: // Y diaeresis
        return 0xFF;
    default:
        return byte;
    }
}

// The folded form of every byte, looked up byte by byte in every comparison that orders a list.
constexpr std::array<unsigned char, 256> kFolded = [] {
    std::array<unsigned char, 256> folded{};
    for (int b = 0; b < 256; ++b) {
        folded[static_cast<std::size_t>(b)] = lowerOf(static_cast<unsigned char>(b));
    }
    return folded;
}();

} // namespace

unsigned char foldCase(unsigned char byte) { return kFolded[byte]; }

int compareText(std::string_view a, std::string_view b) {
    std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
        int ca = kFolded[static_cast<unsigned char>(a[i])];
        int cb = kFolded[static_cast<unsigned char>(b[i])];
        if (ca != cb) {
            return ca - cb;
        }
    }
    if (a.size() == b.size()) {
        return 0;
    }
    return a.size() < b.size() ? -1 : 1;
}

} // namespace platform::gui
