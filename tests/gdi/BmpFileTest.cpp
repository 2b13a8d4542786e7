// SPDX-License-Identifier: GPL-3.0-or-later
// The bitmap file decoder: the same pixels as Qt's general decoder for every kind of file it reads
// (the pictures the program ships among them), and a refusal for what it does not read.
#include "platform/gdi/Resources.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// Qt's own reading of a bitmap file, as 32-bit RGB: the reference.
QImage qtDecoded(const QByteArray& data) {
    // A file Qt cannot read gives a null image, which expectSamePixels reports before it looks at
    // sizes or pixels.
    QImage image;
    if (!image.loadFromData(data, "BMP"))
        return {};
    return image.convertToFormat(QImage::Format_RGB32);
}

// Both ways of decoding: 32-bit RGB, and palette pictures at one byte a pixel.
constexpr platform::gdi::BmpPixels kBothWays[] = {platform::gdi::BmpPixels::Rgb32,
                                                  platform::gdi::BmpPixels::Indexed};

// QImage::pixel() looks an Indexed8 pixel up in its colour table, so one comparison serves both
// formats; table entries must be opaque to equal the RGB32 reference. A failed ASSERT leaves this
// helper only, and the calling test goes on.
void expectSamePixels(const QImage& actual, const QImage& expected,
                      QImage::Format format = QImage::Format_RGB32) {
    ASSERT_FALSE(expected.isNull());
    ASSERT_EQ(actual.size(), expected.size());
    ASSERT_EQ(actual.format(), format);
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x)
            ASSERT_EQ(actual.pixel(x, y), expected.pixel(x, y)) << "at " << x << "," << y;
}

TEST(BmpFile, ShippedPicturesDecodeAsQtDecodesThem) {
    const QDir dirs[] = {QDir(QStringLiteral(ORBIS_SOURCE_DIR "/resources")),
                         QDir(QStringLiteral(ORBIS_SOURCE_DIR "/tests/gdi/data"))};
    int seen = 0;
    for (const QDir& dir : dirs) {
        for (const QString& name : dir.entryList({QStringLiteral("*.bmp")}, QDir::Files)) {
            SCOPED_TRACE(name.toStdString());
            QFile file(dir.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QByteArray data = file.readAll();
            for (const auto way : kBothWays) {
                const auto decoded = platform::gdi::decodeBmpFile(data, way);
                ASSERT_TRUE(decoded.has_value());
                // Byte 28 is the low byte of the bit count: 14 bytes of file header, then 14 into
                // the info header. Deeper pictures have no palette and are expected as RGB32
                // either way.
                const bool palette = static_cast<std::uint8_t>(data[28]) <= 8;
                expectSamePixels(*decoded, qtDecoded(data),
                                 way == platform::gdi::BmpPixels::Indexed && palette ? QImage::Format_Indexed8
                                                                                     : QImage::Format_RGB32);
            }
            // Counts files, not decodings: a wrong directory lists nothing and would otherwise let
            // the test pass without a check.
            ++seen;
        }
    }
    EXPECT_GE(seen, 3); // the map and the markers at least
}

// A bitmap file written byte by byte: a colour table of `colours` entries (each a different colour)
// and rows of varying pixel values.
struct BmpSpec {
    const char* name;
    int width;
    int height; // negative: rows stored top-down
    int bits;
    // With 8 bits or fewer, 0 asks for the full table, so 256 entries at 8 bits; the header still
    // says 0.
    std::uint32_t colours;
    std::uint32_t compression = 0;
};

void put16(QByteArray& d, std::uint32_t v) {
    d.append(char(v & 0xFF));
    d.append(char((v >> 8) & 0xFF));
}
// Low half first. A top-down height of -4 arrives as 0xFFFFFFFC and is stored as FC FF FF FF.
void put32(QByteArray& d, std::uint32_t v) {
    put16(d, v & 0xFFFF);
    put16(d, v >> 16);
}

QByteArray makeBmp(const BmpSpec& s) {
    const int rows = s.height < 0 ? -s.height : s.height;
    // Rows fill whole groups of 4 bytes. Three pixels at 24 bits are 72 bits: (72 + 31) / 32 = 3
    // groups, so 12 bytes for 9 bytes of pixels.
    const int rowBytes = ((s.width * s.bits + 31) / 32) * 4;
    const std::uint32_t tableEntries = s.bits <= 8 ? (s.colours ? s.colours : (1u << s.bits)) : 0;
    const std::uint32_t pixelsAt = 14 + 40 + tableEntries * 4;
    QByteArray d;
    d.append("BM");
    // The order of these fields fixes the offsets the refusal test patches: pixel offset at 10,
    // header size at 14, width at 18, height at 22, planes at 26, bit count at 28, compression at
    // 30.
    put32(d, pixelsAt + std::uint32_t(rowBytes * rows));
    put32(d, 0);
    put32(d, pixelsAt);
    put32(d, 40);
    put32(d, std::uint32_t(s.width));
    put32(d, std::uint32_t(s.height));
    put16(d, 1);
    put16(d, std::uint32_t(s.bits));
    put32(d, s.compression);
    put32(d, std::uint32_t(rowBytes * rows));
    put32(d, 2835);
    put32(d, 2835);
    put32(d, s.colours);
    put32(d, 0);
    for (std::uint32_t i = 0; i < tableEntries; ++i) {
        // Because 37 is odd, i * 37 takes 256 different values modulo 256: no two entries share a
        // blue, so a wrong index shows as a wrong colour.
        d.append(char((i * 37 + 11) & 0xFF)); // blue
        d.append(char((i * 91 + 3) & 0xFF));  // green
        d.append(char((i * 13 + 200) & 0xFF)); // red
        d.append(char(0));
    }
    // Keeps indices inside a short table: with 6 entries a 4-bit picture uses 0 to 5.
    const std::uint32_t values = s.bits <= 8 ? tableEntries : 256;
    // Rows are written in file order whatever the sign of the height. With a positive height the
    // first one is the bottom of the picture.
    for (int y = 0; y < rows; ++y) {
        QByteArray rowData(rowBytes, '\0');
        for (int x = 0; x < s.width; ++x) {
            const auto v = std::uint32_t(x * 7 + y * 3) % values;
            switch (s.bits) {
            // The leftmost pixel is the highest bit: x = 10 lands in byte 1, shifted left by 5.
            // OR-ing relies on the row starting as zeros.
            case 1: rowData[x / 8] = char(rowData[x / 8] | char(v << (7 - x % 8))); break;
            case 4: rowData[x / 2] = char(rowData[x / 2] | char(x % 2 ? v : v << 4)); break;
            case 8: rowData[x] = char(v); break;
            case 24:
                rowData[x * 3] = char(v);
                rowData[x * 3 + 1] = char(255 - v);
                rowData[x * 3 + 2] = char((v * 5) & 0xFF);
                break;
            default: break;
            }
        }
        d.append(rowData);
    }
    return d;
}

TEST(BmpFile, EveryKindItReadsMatchesQt) {
    const BmpSpec specs[] = {
        {"1-bit, rows padded", 13, 5, 1, 2},
        {"4-bit, odd width", 7, 4, 4, 16},
        {"4-bit, short colour table", 9, 3, 4, 6},
        {"8-bit, full table", 17, 6, 8, 0},
        {"8-bit, top-down", 5, -4, 8, 40},
        {"24-bit, width not a multiple of four", 3, 3, 24, 0},
        {"24-bit, top-down", 6, -2, 24, 0},
    };
    for (const BmpSpec& spec : specs) {
        SCOPED_TRACE(spec.name);
        const QByteArray data = makeBmp(spec);
        for (const auto way : kBothWays) {
            const auto decoded = platform::gdi::decodeBmpFile(data, way);
            ASSERT_TRUE(decoded.has_value());
            expectSamePixels(*decoded, qtDecoded(data),
                             way == platform::gdi::BmpPixels::Indexed && spec.bits <= 8
                                 ? QImage::Format_Indexed8
                                 : QImage::Format_RGB32);
        }
    }
}

TEST(BmpFile, RefusesWhatItDoesNotRead) {
    // Eight 4-bit pixels fill a row of 4 bytes with no padding, so the file is 118 + 16 = 134
    // bytes and dropping its last byte loses real pixels.
    const QByteArray good = makeBmp({"4-bit", 8, 4, 4, 16});
    // Shows that the untouched file decodes, so each refusal below comes from its one change.
    ASSERT_TRUE(platform::gdi::decodeBmpFile(good).has_value());
    auto with32 = [&](qsizetype at, std::uint32_t v) {
        QByteArray d = good;
        for (int i = 0; i < 4; ++i)
            d[at + i] = char((v >> (8 * i)) & 0xFF);
        return d;
    };
    auto with16 = [&](qsizetype at, std::uint32_t v) {
        QByteArray d = good;
        d[at] = char(v & 0xFF);
        d[at + 1] = char((v >> 8) & 0xFF);
        return d;
    };
    // Each entry departs from the good file in one respect. The pixel offset of 134 equals the
    // file size and leaves no pixel data; the huge width times 4 bits no longer fits a 32-bit int.
    const struct {
        const char* name;
        QByteArray data;
    } cases[] = {
        {"empty", QByteArray()},
        {"not a bitmap file", QByteArray("GIF89a").append(good.mid(6))},
        {"headers cut short", good.left(30)},
        {"last row cut short", good.left(good.size() - 1)},
        {"pixel offset past the end", with32(10, std::uint32_t(good.size()))},
        {"old 12-byte header", with32(14, 12)},
        {"zero width", with32(18, 0)},
        {"zero height", with32(22, 0)},
        {"huge width", with32(18, 0x7FFFFFFF)},
        {"two planes", with16(26, 2)},
        {"16 bits", with16(28, 16)},
        {"32 bits", with16(28, 32)},
        {"run-length compressed", with32(30, 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto way : kBothWays)
            EXPECT_FALSE(platform::gdi::decodeBmpFile(c.data, way).has_value());
    }
}

} // namespace
