// SPDX-License-Identifier: GPL-3.0-or-later
// Pixel painting shared by flood fill, block transfer and rectangle fill: a brush resolved to what
// it puts on each pixel, and the fill itself. Internal to the GDI library, and used by the tests.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>

#include <optional>

namespace platform::gdi {

struct BrushObject;

// What a brush paints, pixel by pixel. The pattern repeats from `patternOrigin` (surface pixels).
class BrushPaint {
public:
    static BrushPaint fromBrush(const BrushObject& brush, QPoint patternOrigin);
    static BrushPaint solid(QRgb colour);

    bool paintsNothing() const { return hollow_; }
    QRgb at(int x, int y) const; // x, y in surface pixels
    // Paints pixels [x0, x1] of one row (in range, 32-bit image).
    void paintRow(QRgb* row, int y, int x0, int x1) const;

private:
    bool hollow_ = false;
    QRgb colour_ = 0xFFFFFFFF;
    QImage pattern_; // null for a solid colour
    QPoint origin_;
};

// Paints `rect` (surface pixels) with `paint`, cut to `clip` (surface pixels) and the image; gives
// the region painted.
QRegion paintRect(QImage& image, const QRect& rect, const QRegion& clip, const BrushPaint& paint);

// The 4-connected area around `seed` of pixels that are inside `clip` and do not hold `boundary`
// (compared on red, green and blue), painted with `paint`. All positions are surface pixels; the
// image is 32 bits per pixel (one of another depth is left alone: nullopt). Gives the bounding
// rectangle of the area, or nullopt when the seed holds the boundary colour or lies outside the image
// or the clip (nothing is painted then).
std::optional<QRect> floodFill(QImage& image, QPoint seed, QRgb boundary, const QRegion& clip, const BrushPaint& paint);

} // namespace platform::gdi
