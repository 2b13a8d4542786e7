// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/help/Placement.h"

#include <algorithm>

namespace platform::help {

// Pure frame arithmetic: firstPlace proposes a corner and fitWithin corrects the resulting frame.
// The size is cut before any move, so the final shift onto the left and top edges cannot push the
// frame out on the right or bottom.
QRect fitWithin(QRect wanted, const QRect& area) {
    wanted.setWidth(std::min(wanted.width(), area.width()));
    wanted.setHeight(std::min(wanted.height(), area.height()));
    const int overRight = wanted.right() - area.right();
    const int overBottom = wanted.bottom() - area.bottom();
    wanted.translate(-std::max(overRight, 0), -std::max(overBottom, 0));
    wanted.moveLeft(std::max(wanted.left(), area.left()));
    wanted.moveTop(std::max(wanted.top(), area.top()));
    return wanted;
}

QPoint firstPlace(const std::optional<QRect>& openViewer, const std::optional<QRect>& asker,
                  const QRect& area) {
    constexpr int kCascade = 32;
    if (openViewer) {
        return openViewer->topLeft() + QPoint(kCascade, kCascade);
    }
    if (asker) {
        // QRect::right() is left + width - 1, so a window at 100 with width 200 ends at 299 and
        // the viewer starts at 300.
        return QPoint(asker->right() + 1, asker->top());
    }
    return area.topLeft();
}

} // namespace platform::help
