// SPDX-License-Identifier: GPL-3.0-or-later
// Block transfer, rectangle fill and flood fill on a DC's surface.
#include "platform/gdi/ObjectTable.h"
#include "platform/gdi/Painting.h"

#include <cstring>

using platform::gdi::BrushObject;
using platform::gdi::BrushPaint;
using platform::gdi::DcObject;
using platform::gdi::DrawTarget;
using platform::gdi::ObjectTable;

namespace {
// Copies blocks, fills rectangles and flood-fills areas on the surface behind a DC. Each call
// fetches a DrawTarget from the object table, shifts DC coordinates and the clip by its origin
// into surface pixels, paints, and reports the changed area through noteDrawn. For a valid DC
// without a target, BitBlt and FillRect succeed without drawing, but FloodFill returns FALSE.
ObjectTable& table() { return ObjectTable::instance(); }

QRgb toRgb(COLORREF colour) { return qRgb(GetRValue(colour), GetGValue(colour), GetBValue(colour)); }

// A brush as it paints on the target, its pattern aligned to the DC's origin; a handle that names no
// brush paints nothing.
BrushPaint brushPaint(HBRUSH brush, const DrawTarget& target) {
    if (const BrushObject* object = table().get<BrushObject>(brush))
        return BrushPaint::fromBrush(*object, target.origin);
    BrushObject hollow;
    hollow.style = BS_NULL;
    return BrushPaint::fromBrush(hollow, target.origin);
}

// Copies `area` (destination surface pixels) from the source, `shift` being source minus destination
// position in surface pixels.
void copyPixels(QImage& dest, const QRegion& area, const QImage& source, QPoint shift) {
    QImage copy;
    const QImage* from = &source;
    if (&dest == &source) { // the same surface: read from a copy so overlapping blocks come out whole
        copy = source.copy();
        from = &copy;
    }
    for (const QRect& r : area) {
        // Only pixels that the source really has are copied; the rest of the destination stays as
        // it was. With columns 0 to 9, a shift of 4 and a source 10 wide, source columns 4 to 9 go
        // to destination columns 0 to 5.
        const QRect sourceRect = r.translated(shift).intersected(from->rect());
        if (sourceRect.isEmpty())
            continue;
        // Shifting back keeps the rectangle inside the given area, which BitBlt has already cut to
        // the destination image, so the row loops need no bounds checks.
        const QRect destRect = sourceRect.translated(-shift);
        if (from->format() == QImage::Format_Indexed8) {
            // A picture at one byte a pixel: each index through the colour table (of 256 entries).
            const QList<QRgb> colours = from->colorTable();
            for (int y = 0; y < destRect.height(); ++y) {
                const std::uint8_t* in = from->constScanLine(sourceRect.top() + y) + sourceRect.left();
                auto* out = reinterpret_cast<QRgb*>(dest.scanLine(destRect.top() + y)) + destRect.left();
                // An index beyond the colour table paints black.
                for (int x = 0; x < destRect.width(); ++x)
                    out[x] = in[x] < colours.size() ? colours[in[x]] : qRgb(0, 0, 0);
            }
            continue;
        }
        // Rows are copied as raw QRgb values, so both images must hold four bytes a pixel here; 10
        // columns are 40 bytes.
        const auto bytes = static_cast<std::size_t>(destRect.width()) * sizeof(QRgb);
        for (int y = 0; y < destRect.height(); ++y) {
            const auto* in = reinterpret_cast<const QRgb*>(from->constScanLine(sourceRect.top() + y)) + sourceRect.left();
            auto* out = reinterpret_cast<QRgb*>(dest.scanLine(destRect.top() + y)) + destRect.left();
            std::memcpy(out, in, bytes);
        }
    }
}
} // namespace

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, DWORD rop) {
    auto target = table().target(dest);
    const DcObject* destDc = table().get<DcObject>(dest);
    if (!destDc)
        return FALSE;
    if (rop != SRCCOPY && rop != PATCOPY && rop != BLACKNESS && rop != WHITENESS)
        return FALSE;
    std::optional<DrawTarget> source;
    // Only SRCCOPY looks at the source DC; the other operations accept any value for it.
    if (rop == SRCCOPY) {
        if (!table().get<DcObject>(src))
            return FALSE;
        source = table().target(src, true);
    }
    if (!target || width <= 0 || height <= 0)
        return TRUE; // a DC that draws nothing, or an empty block: nothing to do
    // The clip is in DC coordinates, so it meets the block before the shift by the origin. The
    // final cut to the image keeps later pixel access in range.
    const QRegion area = target->clip.intersected(QRect(x, y, width, height)).translated(target->origin)
                             .intersected(target->image->rect());
    switch (rop) {
    case SRCCOPY:
        if (!source)
            return TRUE;
        // The shift is the source position minus the destination position, each with its own
        // origin added. With x 10 and target origin 20, xSrc 3 and source origin 0, it is -27:
        // surface column 30 reads source column 3.
        copyPixels(*target->image, area, *source->image,
                   QPoint(xSrc - x, ySrc - y) + source->origin - target->origin);
        break;
    case PATCOPY:
        // The bounding box only gives the extent; the area, passed as the clip, keeps the painting
        // to its exact shape.
        platform::gdi::paintRect(*target->image, area.boundingRect(), area, brushPaint(destDc->brush, *target));
        break;
    default:
        platform::gdi::paintRect(*target->image, area.boundingRect(), area,
                                 BrushPaint::solid(rop == BLACKNESS ? qRgb(0, 0, 0) : qRgb(255, 255, 255)));
        break;
    }
    platform::gdi::noteDrawn(dest, area);
    return TRUE;
}

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
    auto target = table().target(dc);
    // A missing rectangle or an unknown brush fails even when the DC has nothing to draw on.
    if (!rect || !table().get<BrushObject>(brush))
        return FALSE;
    if (!target)
        return TRUE;
    // A RECT excludes its right and bottom edges, while a QRect made from two points includes
    // both. Left 10 and right 20 thus become columns 10 to 19.
    const QRect box(QPoint(rect->left, rect->top), QPoint(rect->right - 1, rect->bottom - 1));
    const QRegion clip = target->clip.translated(target->origin);
    const QRegion painted = platform::gdi::paintRect(*target->image, box.translated(target->origin), clip,
                                                     brushPaint(brush, *target));
    platform::gdi::noteDrawn(dc, painted);
    return TRUE;
}

BOOL FloodFill(HDC dc, int x, int y, COLORREF boundary) {
    const DcObject* object = table().get<DcObject>(dc);
    auto target = table().target(dc);
    if (!object || !target)
        return FALSE;
    // The fill uses the brush selected in the DC; the colour argument only marks where it stops.
    const BrushPaint paint = brushPaint(object->brush, *target);
    const auto filled = platform::gdi::floodFill(*target->image, QPoint(x, y) + target->origin, toRgb(boundary),
                                                 target->clip.translated(target->origin), paint);
    if (!filled)
        return FALSE;
    // A brush that paints nothing changes no pixels, so nothing is reported, yet the call still
    // succeeds.
    if (!paint.paintsNothing())
        platform::gdi::noteDrawn(dc, QRegion(*filled));
    return TRUE;
}
