// SPDX-License-Identifier: GPL-3.0-or-later
// Icon (.ico) and cursor (.cur) files: a directory of pictures, each a PNG or a device-independent
// bitmap of twice the picture's height (the colour bits, then a 1-bit transparency mask). Cursor
// entries carry the hot spot where icon entries carry planes and bit count.
//
// Every offset and size is checked against the data before it is read; a damaged entry is skipped.
#include "platform/gdi/Resources.h"

#include <algorithm>
#include <cstdint>

namespace platform::gdi {

namespace {
// Little-endian access to the file's bytes. The read methods do no bounds check of their own, so a
// successful has() over the range must come first. The data is held by reference and must outlive
// the reader.
class Reader {
public:
    explicit Reader(const QByteArray& data) : data_(data) {}
    // Subtracting from the size avoids the overflow that offset + bytes could meet. With 10 bytes
    // of data, 4 bytes at offset 8 fail because 8 > 6.
    bool has(qsizetype offset, qsizetype bytes) const { return offset >= 0 && bytes >= 0 && offset <= data_.size() - bytes; }
    std::uint32_t u8(qsizetype at) const { return static_cast<std::uint8_t>(data_[at]); }
    std::uint32_t u16(qsizetype at) const { return u8(at) | (u8(at + 1) << 8); }
    std::uint32_t u32(qsizetype at) const { return u16(at) | (u16(at + 2) << 16); }
    std::int32_t s32(qsizetype at) const { return static_cast<std::int32_t>(u32(at)); }
    const QByteArray& data() const { return data_; }

private:
    const QByteArray& data_;
};

constexpr qsizetype kDirSize = 6;
constexpr qsizetype kEntrySize = 16;
constexpr qsizetype kInfoHeaderSize = 40;

// Rows are padded to whole 32-bit units: 32 pixels at 1 bit take 4 bytes, 33 pixels take 8.
qsizetype rowBytes(int width, int bits) { return ((qsizetype(width) * bits + 31) / 32) * 4; }

// Gives a null image for anything it refuses, which decodeIconFile takes as the sign to skip the
// entry.
QImage decodeDib(const Reader& in, qsizetype at, qsizetype size) {
    if (!in.has(at, kInfoHeaderSize) || size < kInfoHeaderSize)
        return {};
    const qsizetype headerSize = in.u32(at);
    const std::int32_t width = in.s32(at + 4);
    const std::int32_t doubledHeight = in.s32(at + 8);
    const int bits = static_cast<int>(in.u16(at + 14));
    const std::uint32_t compression = in.u32(at + 16);
    std::uint32_t coloursUsed = in.u32(at + 32);
    if (headerSize < kInfoHeaderSize || width <= 0 || width > 256 || doubledHeight <= 0 || doubledHeight > 512 || compression != 0)
        return {};
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
        return {};
    // The stored height counts colour rows and mask rows together, so 64 means a picture 32 pixels
    // high.
    const int height = doubledHeight / 2;
    // A count of 0 stands for the full table, 16 colours at 4 bits; an oversized count is cut to
    // the same number.
    if (bits <= 8 && (coloursUsed == 0 || coloursUsed > (1u << bits)))
        coloursUsed = 1u << bits;
    if (bits > 8)
        coloursUsed = 0;
    // Header, colour table, colour rows and mask follow one another. For 32 x 32 at 4 bits with a
    // 40-byte header, the table starts at +40, the colours at +104 (16 x 4 bytes later) and the
    // mask at +616 (32 rows of 16 bytes later).
    const qsizetype paletteAt = at + headerSize;
    const qsizetype colourAt = paletteAt + qsizetype(coloursUsed) * 4;
    const qsizetype colourRow = rowBytes(width, bits);
    const qsizetype maskAt = colourAt + colourRow * height;
    const qsizetype maskRow = rowBytes(width, 1);
    // A mask that does not fit in the data is tolerated and the picture is then treated as having
    // no transparent pixels; missing colour rows are refused.
    const bool hasMask = in.has(maskAt, maskRow * height);
    if (!in.has(colourAt, colourRow * height))
        return {};

    // An index past the table gives black instead of reading colour rows as table entries. Entries
    // are stored blue, green, red and a fourth byte that is ignored.
    auto paletteColour = [&](std::uint32_t index) -> QRgb {
        if (index >= coloursUsed)
            return qRgb(0, 0, 0);
        const qsizetype p = paletteAt + qsizetype(index) * 4;
        return qRgb(int(in.u8(p + 2)), int(in.u8(p + 1)), int(in.u8(p)));
    };
    QImage image(width, height, QImage::Format_ARGB32);
    bool anyAlpha = false;
    for (int y = 0; y < height; ++y) {
        const qsizetype row = colourAt + colourRow * (height - 1 - y); // rows are stored bottom-up
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            QRgb pixel = 0;
            switch (bits) {
            // The leftmost pixel is the highest bit: x = 10 reads byte 1 and shifts by 5.
            case 1: pixel = paletteColour((in.u8(row + x / 8) >> (7 - x % 8)) & 1u); break;
            // Even columns use the high four bits of the byte, odd columns the low four.
            case 4: pixel = paletteColour((in.u8(row + x / 2) >> (x % 2 ? 0 : 4)) & 0xFu); break;
            case 8: pixel = paletteColour(in.u8(row + x)); break;
            case 24: pixel = qRgb(int(in.u8(row + x * 3 + 2)), int(in.u8(row + x * 3 + 1)), int(in.u8(row + x * 3))); break;
            case 32: {
                const std::uint32_t v = in.u32(row + x * 4);
                pixel = qRgba(int((v >> 16) & 0xFF), int((v >> 8) & 0xFF), int(v & 0xFF), int(v >> 24));
                // Remembers whether any pixel has a non-zero alpha. If all are zero, the alpha
                // says nothing useful and the mask is used instead, or the whole picture would be
                // invisible.
                anyAlpha = anyAlpha || (v >> 24) != 0;
                break;
            }
            default: break;
            }
            out[x] = pixel;
        }
    }
    if (bits == 32 && anyAlpha)
        return image;
    // The mask decides: a set bit over black is transparent; over a colour it stays that colour.
    for (int y = 0; y < height; ++y) {
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        const qsizetype row = maskAt + maskRow * (height - 1 - y);
        for (int x = 0; x < width; ++x) {
            const bool transparent = hasMask && ((in.u8(row + x / 8) >> (7 - x % 8)) & 1u);
            const QRgb colour = out[x] | 0xFF000000u;
            // Every pixel that stays visible is made opaque here, which also repairs the zero
            // alpha of 32-bit pictures that reach this loop.
            out[x] = transparent && (colour & 0x00FFFFFFu) == 0 ? 0u : colour;
        }
    }
    return image;
}

QImage decodePicture(const Reader& in, qsizetype at, qsizetype size) {
    static const QByteArray pngSignature("\x89PNG\r\n\x1a\n", 8);
    // The signature alone chooses the decoder. A PNG that fails to load gives a null image and is
    // not tried as a bitmap.
    if (in.has(at, 8) && in.data().mid(at, 8) == pngSignature) {
        QImage png;
        if (in.has(at, size) && png.loadFromData(in.data().mid(at, size), "PNG"))
            return png.convertToFormat(QImage::Format_ARGB32);
        return {};
    }
    return decodeDib(in, at, size);
}
} // namespace

// Gives the pictures largest first; the list is empty when the header is not that of an icon or
// cursor file.
std::vector<CursorImage> decodeIconFile(const QByteArray& data) {
    const Reader in(data);
    std::vector<CursorImage> pictures;
    if (!in.has(0, kDirSize) || in.u16(0) != 0)
        return pictures;
    const std::uint32_t type = in.u16(2);
    const std::uint32_t count = in.u16(4);
    if (type != 1 && type != 2)
        return pictures;
    for (std::uint32_t i = 0; i < count; ++i) {
        const qsizetype entry = kDirSize + qsizetype(i) * kEntrySize;
        // The count comes from the file and may exceed the entries present. Later entries lie
        // further on still, so the loop ends here, whereas a picture that fails to decode skips
        // just its own entry.
        if (!in.has(entry, kEntrySize))
            break;
        const qsizetype size = in.u32(entry + 8);
        const qsizetype offset = in.u32(entry + 12);
        QImage image = decodePicture(in, offset, size);
        if (image.isNull())
            continue;
        QPoint hotSpot;
        // Icons keep the default hot spot (0, 0), since these bytes mean something else in their
        // entries.
        if (type == 2)
            hotSpot = QPoint(int(in.u16(entry + 4)), int(in.u16(entry + 6)));
        pictures.push_back({std::move(image), hotSpot});
    }
    // Sorted by area, so 32 x 32 (1024) comes before 16 x 16 (256). The stable sort keeps pictures
    // of equal area, such as the same size at two depths, in file order.
    std::stable_sort(pictures.begin(), pictures.end(), [](const CursorImage& a, const CursorImage& b) {
        return a.image.width() * a.image.height() > b.image.width() * b.image.height();
    });
    return pictures;
}

} // namespace platform::gdi
