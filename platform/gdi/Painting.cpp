// SPDX-License-Identifier: GPL-3.0-or-later
// Brush painting and the scanline flood fill.
//
// The fill keeps one byte per pixel of the clip's bounding box: 0 outside the clip, 1 inside and not
// yet reached, 2 filled. A pixel joins the area when it is inside and not reached and does not hold
// the boundary colour; the colour is read before the pixel is painted, so a pattern that holds the
// boundary colour does not stop the fill. Each run of a row is found and painted once, and the rows
// above and below are searched only under that run, so a 640 x 400 surface fills in well under a
// millisecond.
#include "platform/gdi/Painting.h"

#include "platform/gdi/ObjectTable.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace platform::gdi {

namespace {
constexpr QRgb kRgbMask = 0x00FFFFFF;

int wrap(int value, int period) {
    const int r = value % period;
    return r < 0 ? r + period : r;
}
} // namespace

BrushPaint BrushPaint::fromBrush(const BrushObject& brush, QPoint patternOrigin) {
    BrushPaint paint;
    paint.hollow_ = brush.style == BS_NULL;
    paint.colour_ = brush.colour;
    if (brush.style == BS_PATTERN && !brush.pattern.isNull())
        paint.pattern_ = brush.pattern;
    paint.origin_ = patternOrigin;
    return paint;
}

BrushPaint BrushPaint::solid(QRgb colour) {
    BrushPaint paint;
    paint.colour_ = colour;
    return paint;
}

QRgb BrushPaint::at(int x, int y) const {
    if (pattern_.isNull())
        return colour_;
    const auto* row = reinterpret_cast<const QRgb*>(pattern_.constScanLine(wrap(y - origin_.y(), pattern_.height())));
    return row[wrap(x - origin_.x(), pattern_.width())];
}

void BrushPaint::paintRow(QRgb* row, int y, int x0, int x1) const {
    if (hollow_)
        return;
    if (pattern_.isNull()) {
        for (int x = x0; x <= x1; ++x)
            row[x] = colour_;
        return;
    }
    const auto* patternRow = reinterpret_cast<const QRgb*>(pattern_.constScanLine(wrap(y - origin_.y(), pattern_.height())));
    const int width = pattern_.width();
    int px = wrap(x0 - origin_.x(), width);
    for (int x = x0; x <= x1; ++x) {
        row[x] = patternRow[px];
        if (++px == width)
            px = 0;
    }
}

QRegion paintRect(QImage& image, const QRect& rect, const QRegion& clip, const BrushPaint& paint) {
    if (image.depth() != 32)
        return {}; // the rows are written as 32-bit pixels
    const QRegion area = clip.intersected(rect.intersected(image.rect()));
    if (paint.paintsNothing())
        return area;
    for (const QRect& r : area) {
        for (int y = r.top(); y <= r.bottom(); ++y)
            paint.paintRow(reinterpret_cast<QRgb*>(image.scanLine(y)), y, r.left(), r.right());
    }
    return area;
}

namespace {
class FillMask {
public:
    FillMask(const QRect& bounds, const QRegion& clip) : bounds_(bounds), cells_(std::size_t(bounds.width()) * std::size_t(bounds.height()), 0) {
        for (const QRect& r : clip.intersected(bounds))
            for (int y = r.top(); y <= r.bottom(); ++y)
                std::memset(rowAt(y) + (r.left() - bounds_.left()), kOpen, static_cast<std::size_t>(r.width()));
    }
    static constexpr std::uint8_t kOpen = 1;
    static constexpr std::uint8_t kFilled = 2;
    std::uint8_t* rowAt(int y) { return cells_.data() + std::size_t(y - bounds_.top()) * std::size_t(bounds_.width()); }

private:
    QRect bounds_;
    std::vector<std::uint8_t> cells_;
};
} // namespace

std::optional<QRect> floodFill(QImage& image, QPoint seed, QRgb boundary, const QRegion& clip, const BrushPaint& paint) {
    if (image.depth() != 32)
        return std::nullopt; // the rows are read and written as 32-bit pixels
    const QRect bounds = clip.boundingRect().intersected(image.rect());
    if (!bounds.contains(seed))
        return std::nullopt;
    FillMask mask(bounds, clip);
    const int left = bounds.left();
    const QRgb edge = boundary & kRgbMask;
    auto open = [&](const QRgb* pixels, const std::uint8_t* cells, int x) {
        return cells[x - left] == FillMask::kOpen && (pixels[x] & kRgbMask) != edge;
    };
    {
        const auto* pixels = reinterpret_cast<const QRgb*>(image.constScanLine(seed.y()));
        if (!open(pixels, mask.rowAt(seed.y()), seed.x()))
            return std::nullopt;
    }

    QRect filled;
    std::vector<QPoint> stack{seed};
    while (!stack.empty()) {
        const QPoint p = stack.back();
        stack.pop_back();
        auto* pixels = reinterpret_cast<QRgb*>(image.scanLine(p.y()));
        std::uint8_t* cells = mask.rowAt(p.y());
        if (!open(pixels, cells, p.x()))
            continue;
        int x0 = p.x();
        int x1 = p.x();
        while (x0 > bounds.left() && open(pixels, cells, x0 - 1))
            --x0;
        while (x1 < bounds.right() && open(pixels, cells, x1 + 1))
            ++x1;
        for (int x = x0; x <= x1; ++x)
            cells[x - left] = FillMask::kFilled;
        paint.paintRow(pixels, p.y(), x0, x1);
        filled |= QRect(x0, p.y(), x1 - x0 + 1, 1);

        for (int y : {p.y() - 1, p.y() + 1}) {
            if (y < bounds.top() || y > bounds.bottom())
                continue;
            const auto* nextPixels = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            const std::uint8_t* nextCells = mask.rowAt(y);
            bool inRun = false;
            for (int x = x0; x <= x1; ++x) {
                const bool isOpen = open(nextPixels, nextCells, x);
                if (isOpen && !inRun)
                    stack.emplace_back(x, y);
                inRun = isOpen;
            }
        }
    }
    return filled;
}

} // namespace platform::gdi
