// SPDX-License-Identifier: GPL-3.0-or-later
// How font descriptions become Qt fonts: the faces that ship with the program (DejaVu) stand in for
// the classic faces. Internal to the GDI library.
#pragma once

#include "platform/gdi/Gdi.h"

#include <QFont>

namespace platform::gdi {

// Pixel size of the system font's characters: DejaVu Sans at this size has the classic system
// font's 16-pixel cell.
constexpr int kSystemFontPixelSize = 14;

// The description of a stock font (SYSTEM_FONT, ANSI_FIXED_FONT ...).
LOGFONT stockLogFont(int index);
// The Qt font for a description: face, pixel size from the cell or character height, weight, italic,
// underline, strike-out; a non-zero width stretches the face to that average character width.
QFont mapFont(const LOGFONT& logFont);

} // namespace platform::gdi
