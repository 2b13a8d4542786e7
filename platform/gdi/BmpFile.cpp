// SPDX-License-Identifier: GPL-3.0-or-later
// Bitmap (.bmp) files: a 14-byte file header, an information header, the colour table and the
// pixel rows, bottom-up unless the height is negative, each row padded to four bytes. The pictures
// the programs ship are uncompressed 1, 4, 8 and 24-bit ones; decoding them here spares a program's
// first picture the search through Qt's image format plugins.
//
// Every offset and size is checked against the data before it is read.
#include "platform/gdi/Resources.h"

#include <algorithm>
#include <cstdint>

namespace platform::gdi {

namespace {

constexpr qsizetype kFileHeaderSize = 14;
constexpr qsizetype kInfoHeaderSize = 40;
constexpr std::int32_t kLargestSide = 32767;

std::uint32_t u8(const QByteArray& d, qsizetype at) { return static_cast<std::uint8_t>(d[at]); }
std::uint32_t u16(const QByteArray& d, qsizetype at) { return u8(d, at) | (u8(d, at + 1) << 8); }
std::uint32_t u32(const QByteArray& d, qsizetype at) { return u16(d, at) | (u16(d, at + 2) << 16); }
bool has(const QByteArray& d, qsizetype at, qsizetype bytes) { return at >= 0 && bytes >= 0 && at <= d.size() - bytes; }

} // namespace

namespace {

// A palette picture at one byte a pixel: the file's indexes as they are, the colours in the table.
std::optional<QImage> indexedPicture(const std::uint8_t* pixels, qsizetype row, int width, int height,
                                     bool topDown, int bits, const QRgb (&palette)[256]) {
    QImage image(width, height, QImage::Format_Indexed8);
    if (image.isNull())
        return std::nullopt;
    image.setColorTable(QList<QRgb>(std::begin(palette), std::end(palette)));
    const int perByte = 8 / bits;
    const std::uint32_t mask = (1u << bits) - 1;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* in = pixels + row * (topDown ? y : height - 1 - y);
        std::uint8_t* out = image.scanLine(y);
        if (bits == 8) {
            std::copy(in, in + width, out);
            continue;
        }
        // A byte at a time, high bits first; the last byte of a row may hold fewer pixels.
        for (int x = 0; x < width; x += perByte) {
            const std::uint32_t byte = in[x / perByte];
            const int n = std::min(perByte, width - x);
            for (int i = 0; i < n; ++i)
                out[x + i] = static_cast<std::uint8_t>((byte >> (bits * (perByte - 1 - i))) & mask);
        }
    }
    return image;
}

} // namespace

std::optional<QImage> decodeBmpFile(const QByteArray& data, BmpPixels pixels) {
    if (!has(data, 0, kFileHeaderSize + kInfoHeaderSize) || data[0] != 'B' || data[1] != 'M')
        return std::nullopt;
    const qsizetype pixelsAt = u32(data, 10);
    const qsizetype info = kFileHeaderSize;
    const qsizetype headerSize = u32(data, info);
    const auto width = static_cast<std::int32_t>(u32(data, info + 4));
    const auto signedHeight = static_cast<std::int32_t>(u32(data, info + 8));
    const std::uint32_t planes = u16(data, info + 12);
    const int bits = static_cast<int>(u16(data, info + 14));
    const std::uint32_t compression = u32(data, info + 16);
    std::uint32_t colours = u32(data, info + 32);
    if (headerSize < kInfoHeaderSize || planes != 1 || compression != 0)
        return std::nullopt;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24)
        return std::nullopt;
    if (width <= 0 || width > kLargestSide || signedHeight == 0 || signedHeight < -kLargestSide ||
        signedHeight > kLargestSide)
        return std::nullopt;
    const bool topDown = signedHeight < 0;
    const int height = topDown ? -signedHeight : signedHeight;
    if (bits > 8)
        colours = 0;
    else if (colours == 0 || colours > (1u << bits))
        colours = 1u << bits;

    const qsizetype paletteAt = info + headerSize;
    const qsizetype row = ((qsizetype(width) * bits + 31) / 32) * 4;
    if (!has(data, paletteAt, qsizetype(colours) * 4) || !has(data, pixelsAt, row * height))
        return std::nullopt;
    QRgb palette[256] = {}; // an index past the table is black
    for (std::uint32_t i = 0; i < colours; ++i) {
        const qsizetype p = paletteAt + qsizetype(i) * 4;
        palette[i] = qRgb(int(u8(data, p + 2)), int(u8(data, p + 1)), int(u8(data, p)));
    }
    for (std::uint32_t i = colours; i < 256; ++i)
        palette[i] = qRgb(0, 0, 0);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(data.constData());
    if (pixels == BmpPixels::Indexed && bits <= 8)
        return indexedPicture(bytes + pixelsAt, row, width, height, topDown, bits, palette);

    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull())
        return std::nullopt;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* in = bytes + pixelsAt + row * (topDown ? y : height - 1 - y);
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        switch (bits) {
        case 1:
            // A byte at a time, high bit first; the last byte of a row may hold fewer pixels.
            for (int x = 0; x < width; x += 8) {
                const std::uint32_t byte = in[x / 8];
                const int n = std::min(8, width - x);
                for (int i = 0; i < n; ++i)
                    out[x + i] = palette[(byte >> (7 - i)) & 1u];
            }
            break;
        case 4:
            for (int x = 0; x + 1 < width; x += 2) {
                const std::uint32_t byte = in[x / 2];
                out[x] = palette[byte >> 4];
                out[x + 1] = palette[byte & 0xFu];
            }
            if (width % 2 != 0)
                out[width - 1] = palette[in[width / 2] >> 4];
            break;
        case 8:
            for (int x = 0; x < width; ++x)
                out[x] = palette[in[x]];
            break;
        default:
            for (int x = 0; x < width; ++x)
                out[x] = qRgb(in[x * 3 + 2], in[x * 3 + 1], in[x * 3]);
            break;
        }
    }
    return image;
}

} // namespace platform::gdi
