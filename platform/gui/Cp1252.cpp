// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gui/Cp1252.h"

#include <array>

namespace platform::gui {
namespace {

// Unicode of the bytes 0x80..0x9F; the rest of the code page equals Latin-1.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char16_t unicodeOf(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F) {
        return kHighControls[byte - 0x80u];
    }
    return byte;
}

// The byte of a character, or -1 when it has none.
int byteOf(char32_t character) {
    if (character < 0x80 || (character >= 0xA0 && character <= 0xFF)) {
        return static_cast<int>(character);
    }
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == character) {
            return static_cast<int>(0x80 + i);
        }
    }
    return -1;
}

bool isLatin1(const QString& text) {
    for (QChar ch : text) {
        if (ch.unicode() > 0xFF) {
            return false;
        }
    }
    return true;
}

} // namespace

QString fromCp1252(std::string_view bytes) {
    // One character per byte, written in place: a list of hundreds of items converts each of them.
    QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    QChar* out = text.data();
    for (char c : bytes) {
        *out++ = QChar(unicodeOf(static_cast<unsigned char>(c)));
    }
    return text;
}

std::string toCp1252(const QString& text) {
    // Latin-1 text is already composed (no combining marks below U+0100), and most text is.
    const QString composed = isLatin1(text) ? text : text.normalized(QString::NormalizationForm_C);
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(composed.size()));
    for (qsizetype i = 0; i < composed.size(); ++i) {
        const QChar ch = composed.at(i);
        if (ch.isHighSurrogate() && i + 1 < composed.size() && composed.at(i + 1).isLowSurrogate()) {
            ++i; // a character outside the basic plane has no byte
            continue;
        }
        if (const int byte = byteOf(ch.unicode()); byte >= 0) {
            bytes.push_back(static_cast<char>(byte));
        }
    }
    return bytes;
}

bool hasCp1252Byte(char32_t character) { return byteOf(character) >= 0; }

} // namespace platform::gui
