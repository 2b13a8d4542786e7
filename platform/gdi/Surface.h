// SPDX-License-Identifier: GPL-3.0-or-later
// What the window half needs to put DCs on its windows' backing surfaces, and to turn GDI objects
// into their Qt counterparts for its widgets.
#pragma once

#include "platform/gdi/Gdi.h"

#include <QColor>
#include <QBrush>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRegion>
#include <QSize>

#include <optional>

namespace platform::gdi {

// ---- DCs on a window's surface ----
// A DC drawing on `surface`, whose device point (0, 0) is the surface pixel `origin` (the window's
// client origin, also the origin of brush patterns). `clip` is in device coordinates and is cut to
// the surface; BeginPaint passes the invalid area, GetDC the whole client area. The surface must
// outlive the DC; the DC starts with the white brush, the system font, black text on white.
HDC createSurfaceDC(QImage& surface, const QRegion& clip, QPoint origin = {});
HDC createSurfaceDC(QImage& surface, QPoint origin = {}); // clipped to the whole surface
// The surface pixels drawn through the DC so far (surface coordinates), so the window can show them.
QRegion drawnRegion(HDC dc);
// Deletes a surface DC and gives the area it drew on; an empty region for a DC that is not one.
QRegion releaseSurfaceDC(HDC dc);
// A DC with attributes only (text and background colour, brush, font) that draws nothing: the
// colour request of a control hands one to the dialog procedure and reads the colours back after.
HDC createAttributeDC();

// ---- Reading DCs and objects ----
HBRUSH selectedBrush(HDC dc);
HFONT selectedFont(HDC dc);
bool isDC(HDC dc);
bool isBitmap(HGDIOBJ object);
bool isBrush(HGDIOBJ object);
bool isFont(HGDIOBJ object);

// ---- Bitmaps ----
// A bitmap holding a copy of `image` (converted to 32-bit RGB); 0 for a null image.
HBITMAP createBitmap(const QImage& image);
// The bitmap's pixels (32-bit RGB, or one byte a pixel for a palette picture not drawn on); nullptr for
// a handle that names no bitmap. Valid until the bitmap is deleted.
const QImage* bitmapImage(HBITMAP bitmap);

// ---- Colours, brushes and fonts for Qt ----
QColor toQColor(COLORREF colour);
COLORREF fromQColor(const QColor& colour);
// The brush as Qt paints it: a colour, a texture for a pattern, Qt::NoBrush for the null brush;
// nullopt for a handle that names no brush.
std::optional<QBrush> toQBrush(HBRUSH brush);
// The font as Qt draws it (for WM_SETFONT on a control); nullopt for a handle that names no font.
std::optional<QFont> toQFont(HFONT font);
// The Qt font for a dialog template's font: face name and size in points ("Helv", 8).
QFont templateFont(const char* faceName, int pointSize);
// A font's average character width and cell height in pixels, as dialog units are measured.
QSize averageCharSize(const QFont& font);
QSize averageCharSize(HFONT font); // an empty size for a handle that names no font
// The system font, and its average character size (the dialog base units).
HFONT systemFont();
QSize systemFontCharSize();

} // namespace platform::gdi
