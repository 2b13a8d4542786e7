// SPDX-License-Identifier: GPL-3.0-or-later
// Solid and pattern brushes.
#include "platform/gdi/ObjectTable.h"
#include "platform/gdi/Surface.h"

using platform::gdi::BitmapObject;
using platform::gdi::BrushObject;
using platform::gdi::ObjectTable;

namespace {
// Largest side, in pixels, that a pattern keeps from its bitmap.
constexpr int kPatternSize = 8;
}

// The colour is taken apart and rebuilt because COLORREF keeps red in its low byte, while QRgb
// keeps it above green and blue.
HBRUSH CreateSolidBrush(COLORREF colour) {
    BrushObject brush;
    brush.style = BS_SOLID;
    brush.colour = qRgb(GetRValue(colour), GetGValue(colour), GetBValue(colour));
    return ObjectTable::instance().add(std::move(brush));
}

HBRUSH CreatePatternBrush(HBITMAP bitmap) {
    const BitmapObject* source = ObjectTable::instance().get<BitmapObject>(bitmap);
    if (!source)
        return 0;
    BrushObject brush;
    brush.style = BS_PATTERN;
    const QImage& image = source->image;
    // The sides are limited to the image because QImage::copy would otherwise pad the missing
    // area: a 5 x 20 bitmap gives a 5 x 8 pattern.
    brush.pattern = image.copy(0, 0, std::min(image.width(), kPatternSize), std::min(image.height(), kPatternSize))
                        .convertToFormat(QImage::Format_RGB32);
    return ObjectTable::instance().add(std::move(brush));
}

namespace platform::gdi {

// An unknown handle gives nullopt, while a BS_NULL brush gives a real QBrush that paints nothing,
// so callers can tell the two apart.
std::optional<QBrush> toQBrush(HBRUSH handle) {
    const BrushObject* brush = ObjectTable::instance().get<BrushObject>(handle);
    if (!brush)
        return std::nullopt;
    switch (brush->style) {
    case BS_NULL:
        return QBrush(Qt::NoBrush);
    case BS_PATTERN:
        return QBrush(brush->pattern);
    default:
        return QBrush(QColor::fromRgb(brush->colour));
    }
}

} // namespace platform::gdi
