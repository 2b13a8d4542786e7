// SPDX-License-Identifier: GPL-3.0-or-later
// Readers for the committed map files in the tests: 4-bit bitmaps, the region raster (binary PGM)
// and the gazetteer CSV files, plus a plain flood fill to check the map against.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace mapdata {

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
    auto operator<=>(const Rgb&) const = default;
};

constexpr Rgb BLACK{0, 0, 0}, GREEN{0, 255, 0}, CYAN{0, 255, 255}, BLUE{0, 0, 255}, YELLOW{255, 255, 0},
    WHITE{255, 255, 255}, DARK_GREEN{0, 128, 0}, DARK_RED{128, 0, 0}, PURPLE{255, 0, 255},
    GRAY{128, 128, 128};

std::string describe(Rgb c);

// A bitmap file read pixel by pixel (top row first).
struct Bitmap {
    int width = 0;
    int height = 0;
    int bitCount = 0;
    std::vector<Rgb> pixels;
    Rgb at(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
};

// Reads an uncompressed 1-, 4- or 8-bit bitmap file; throws std::runtime_error on a malformed file.
Bitmap readBitmap(const std::filesystem::path& file);

// The region raster: one byte per map pixel, the state number or NO_STATE.
constexpr uint8_t NO_STATE = 255;
struct Regions {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> states;
    uint8_t at(int x, int y) const { return states[static_cast<size_t>(y * width + x)]; }
};
Regions readRegions(const std::filesystem::path& file);

// CSV rows as header name -> field.
using Row = std::map<std::string, std::string>;
std::vector<Row> readCsv(const std::filesystem::path& file);

// The pixels a 4-connected fill from (x, y) covers, bounded by black (nothing when the seed is
// black or off the picture): true per pixel.
std::vector<bool> floodFill(const Bitmap& picture, int x, int y);

std::filesystem::path sourceDir();

} // namespace mapdata
