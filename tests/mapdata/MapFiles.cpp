// SPDX-License-Identifier: GPL-3.0-or-later
#include "MapFiles.h"

#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace mapdata {

// std::to_string promotes each uint8_t channel to int, so a failure message shows numbers;
// streamed directly, they would print as characters.
std::string describe(Rgb c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

std::filesystem::path sourceDir() {
    return ORBIS_SOURCE_DIR;
}

namespace {

std::vector<uint8_t> readAll(const std::filesystem::path& file) {
    // Binary mode keeps the bytes as stored, since text mode may translate line ends on some
    // platforms and shift every offset.
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot open " + file.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Assembles a little-endian number from its highest byte down, whatever the host's byte order: 80
// 02 00 00 gives 0x280 = 640. Throws when the field runs past the end of the file.
uint32_t le(const std::vector<uint8_t>& b, size_t at, int bytes) {
    if (at + static_cast<size_t>(bytes) > b.size())
        throw std::runtime_error("bitmap: truncated header");
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | b[at + static_cast<size_t>(i)];
    return v;
}

} // namespace

Bitmap readBitmap(const std::filesystem::path& file) {
    const auto b = readAll(file);
    // 54 bytes are the 14-byte file header plus the 40-byte info header, so the fixed fields read
    // below are present.
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M')
        throw std::runtime_error(file.string() + ": not a bitmap");
    const size_t bitsAt = le(b, 10, 4);
    const size_t info = 14;
    Bitmap bmp;
    bmp.width = static_cast<int>(le(b, info + 4, 4));
    const auto rawHeight = static_cast<int32_t>(le(b, info + 8, 4));
    bmp.bitCount = static_cast<int>(le(b, info + 14, 2));
    if (le(b, info + 16, 4) != 0)
        throw std::runtime_error(file.string() + ": compressed");
    if (bmp.bitCount != 1 && bmp.bitCount != 4 && bmp.bitCount != 8)
        throw std::runtime_error("bitmap: bit count");
    // A positive height means the rows are stored bottom first, a negative one top first. The sign
    // is kept here, before the height is made positive.
    const bool bottomUp = rawHeight > 0;
    bmp.height = bottomUp ? rawHeight : -rawHeight;
    size_t colours = le(b, info + 32, 4);
    // A count of zero stands for the full palette of the bit depth, 16 entries at 4 bits.
    if (colours == 0)
        colours = size_t{1} << bmp.bitCount;
    // The info header begins with its own size, so the palette is found behind longer headers too.
    const size_t paletteAt = info + le(b, info, 4);
    std::vector<Rgb> palette;
    for (size_t i = 0; i < colours; ++i) {
        const size_t at = paletteAt + i * 4;
        if (at + 3 > b.size())
            throw std::runtime_error("bitmap: truncated palette");
        // Palette entries are four bytes in the order blue, green, red and one unused.
        palette.push_back({b[at + 2], b[at + 1], b[at]});
    }
    // Rows are padded to a multiple of 4 bytes: 640 pixels at 4 bits are 2560 bits, so 320 bytes;
    // 5 pixels at 1 bit still take 4.
    const size_t stride = (static_cast<size_t>(bmp.width * bmp.bitCount) + 31) / 32 * 4;
    if (bitsAt + stride * static_cast<size_t>(bmp.height) > b.size())
        throw std::runtime_error("bitmap: truncated bits");
    for (int y = 0; y < bmp.height; ++y) {
        const size_t row = bitsAt + stride * static_cast<size_t>(bottomUp ? bmp.height - 1 - y : y);
        for (int x = 0; x < bmp.width; ++x) {
            const size_t bit = static_cast<size_t>(x * bmp.bitCount);
            const unsigned byte = b[row + bit / 8];
            // The leftmost pixel sits in the highest bits. At 4 bits, x = 2 starts at bit 8 and
            // shifts byte 1 by 4 (high half); x = 3 starts at bit 12 and shifts it by 0 (low
            // half).
            const unsigned index = (byte >> (8 - bmp.bitCount - bit % 8)) & ((1u << bmp.bitCount) - 1);
            // The palette may hold fewer entries than the bit depth can address.
            if (index >= palette.size())
                throw std::runtime_error("bitmap: index beyond the palette");
            bmp.pixels.push_back(palette[index]);
        }
    }
    return bmp;
}

Regions readRegions(const std::filesystem::path& file) {
    const auto b = readAll(file);
    std::string head(b.begin(), b.begin() + static_cast<long>(std::min<size_t>(b.size(), 32)));
    std::istringstream in(head);
    std::string magic;
    int maxValue = 0;
    Regions r;
    in >> magic >> r.width >> r.height >> maxValue;
    if (magic != "P5" || maxValue != 255)
        throw std::runtime_error(file.string() + ": not a binary grey map");
    // Extraction stops right behind the maximum value, and one whitespace byte parts it from the
    // raster. With "P5\n640 400\n255\n" the position is 14 and the raster starts at 15.
    const auto at = static_cast<size_t>(in.tellg()) + 1;
    if (b.size() != at + static_cast<size_t>(r.width * r.height))
        throw std::runtime_error("regions: wrong size");
    r.states.assign(b.begin() + static_cast<long>(at), b.end());
    return r;
}

namespace {

// Splits text in one pass. Inside quotes, commas and line breaks belong to the field and a doubled
// quote yields one; outside, carriage returns are dropped, so both line-end styles work.
std::vector<std::vector<std::string>> parseCsv(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> row;
    std::string field;
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            row.push_back(std::move(field));
            field.clear();
        } else if (c == '\n') {
            row.push_back(std::move(field));
            field.clear();
            rows.push_back(std::move(row));
            row.clear();
        } else if (c != '\r') {
            field += c;
        }
    }
    // Keeps a last row that has no line break after it.
    if (!field.empty() || !row.empty()) {
        row.push_back(std::move(field));
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace

std::vector<Row> readCsv(const std::filesystem::path& file) {
    const auto bytes = readAll(file);
    const auto rows = parseCsv(std::string(bytes.begin(), bytes.end()));
    if (rows.empty())
        throw std::runtime_error(file.string() + ": empty");
    std::vector<Row> out;
    for (size_t r = 1; r < rows.size(); ++r) {
        // A blank line parses as one empty field, so it counts as ragged under a header of several
        // columns.
        if (rows[r].size() != rows[0].size())
            throw std::runtime_error(file.string() + ": ragged row");
        Row row;
        for (size_t k = 0; k < rows[0].size(); ++k)
            row[rows[0][k]] = rows[r][k];
        out.push_back(std::move(row));
    }
    return out;
}

// Only black stops the fill; it runs across every other colour. An explicit stack replaces
// recursion, which could go very deep on a 640 x 400 picture.
std::vector<bool> floodFill(const Bitmap& picture, int x, int y) {
    std::vector<bool> filled(picture.pixels.size(), false);
    const auto inside = [&](int px, int py) {
        return px >= 0 && py >= 0 && px < picture.width && py < picture.height;
    };
    if (!inside(x, y) || picture.at(x, y) == BLACK)
        return filled;
    std::vector<std::array<int, 2>> stack{{x, y}};
    filled[static_cast<size_t>(y * picture.width + x)] = true;
    while (!stack.empty()) {
        // Copies the pixel out, because pop_back destroys the element.
        const auto [px, py] = stack.back();
        stack.pop_back();
        for (const auto& [nx, ny] : {std::array{px + 1, py}, {px - 1, py}, {px, py + 1}, {px, py - 1}}) {
            if (!inside(nx, ny))
                continue;
            const auto i = static_cast<size_t>(ny * picture.width + nx);
            if (filled[i] || picture.at(nx, ny) == BLACK)
                continue;
            // Marking on push, not on pop, puts each pixel on the stack at most once.
            filled[i] = true;
            stack.push_back({nx, ny});
        }
    }
    return filled;
}

} // namespace mapdata
