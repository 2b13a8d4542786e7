// SPDX-License-Identifier: GPL-3.0-or-later
// Where a help viewer window goes on the screen. Internal to the help library, and used by its tests.
#pragma once

#include <QPoint>
#include <QRect>

#include <optional>

namespace platform::help {

// The frame rectangle `wanted` within the work area: first cut to the area's size where it is wider
// or higher, then moved up and left by as much as it runs over the area's right and bottom edges,
// and down and right onto its left and top edges. A frame already inside is left as it is.
QRect fitWithin(QRect wanted, const QRect& area);

// Where a viewer's frame opens the first time: 32 pixels right of and below the frame of a viewer
// that is already open, else just right of the frame of the window the help was asked from, else
// the work area's top-left corner. fitWithin then keeps it on the screen.
QPoint firstPlace(const std::optional<QRect>& openViewer, const std::optional<QRect>& asker,
                  const QRect& area);

} // namespace platform::help
