// SPDX-License-Identifier: GPL-3.0-or-later
// Naive per-pixel versions of the fill and the block transfer, written for clarity: the tests hold
// the real ones against these on small surfaces.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRegion>

#include <deque>
#include <functional>
#include <vector>

namespace reference {

inline bool sameRgb(QRgb a, QRgb b) { return (a & 0xFFFFFF) == (b & 0xFFFFFF); }

// Breadth-first 4-connected fill over pixels inside `clip` (surface pixels) that are not `boundary`;
// each reached pixel gets paint(x, y). Returns false when the seed is not fillable.
inline bool floodFill(QImage& image, QPoint seed, QRgb boundary, const QRegion& clip,
                      const std::function<QRgb(int, int)>& paint, bool eightConnected = false) {
    auto fillable = [&](QPoint p) {
        return image.rect().contains(p) && clip.contains(p) && !sameRgb(image.pixel(p), boundary);
    };
    if (!fillable(seed))
        return false;
    std::vector<bool> seen(std::size_t(image.width() * image.height()), false);
    std::vector<QPoint> area;
    std::deque<QPoint> queue{seed};
    seen[std::size_t(seed.y() * image.width() + seed.x())] = true;
    while (!queue.empty()) {
        const QPoint p = queue.front();
        queue.pop_front();
        area.push_back(p);
        std::vector<QPoint> next{{p.x() + 1, p.y()}, {p.x() - 1, p.y()}, {p.x(), p.y() + 1}, {p.x(), p.y() - 1}};
        if (eightConnected)
            next.insert(next.end(), {{p.x() + 1, p.y() + 1}, {p.x() - 1, p.y() - 1}, {p.x() + 1, p.y() - 1}, {p.x() - 1, p.y() + 1}});
        for (const QPoint& n : next) {
            if (!fillable(n) || seen[std::size_t(n.y() * image.width() + n.x())])
                continue;
            seen[std::size_t(n.y() * image.width() + n.x())] = true;
            queue.push_back(n);
        }
    }
    for (const QPoint& p : area)
        image.setPixel(p, paint(p.x(), p.y()));
    return true;
}

// Copies pixel by pixel: destination pixel d (device) inside the block, the clip and the surface
// gets source pixel d - destPos + srcPos when that lies on the source surface.
inline void bitBlt(QImage& dest, QPoint destOrigin, const QRegion& destClip, QRect block, const QImage& source,
                   QPoint sourceOrigin, QPoint sourcePos) {
    const QImage from = source.copy();
    for (int y = block.top(); y <= block.bottom(); ++y) {
        for (int x = block.left(); x <= block.right(); ++x) {
            const QPoint d(x, y);
            const QPoint onDest = d + destOrigin;
            if (!destClip.contains(d) || !dest.rect().contains(onDest))
                continue;
            const QPoint onSource = d - block.topLeft() + sourcePos + sourceOrigin;
            if (from.rect().contains(onSource))
                dest.setPixel(onDest, from.pixel(onSource));
        }
    }
}

} // namespace reference
