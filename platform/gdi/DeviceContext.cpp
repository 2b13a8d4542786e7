// SPDX-License-Identifier: GPL-3.0-or-later
// Device contexts: memory DCs, DCs on window surfaces, attribute DCs, selection and deletion of
// objects, colours and the mapping mode.
#include "platform/gdi/ObjectTable.h"
#include "platform/gdi/Surface.h"

#include <algorithm>
#include <cstring>
#include <utility>

using platform::gdi::BitmapObject;
using platform::gdi::BrushObject;
using platform::gdi::DcObject;
using platform::gdi::FontObject;
using platform::gdi::ObjectTable;

namespace {
ObjectTable& table() { return ObjectTable::instance(); }

// Each DC starts with stock handles for brush and font, so the first SelectObject of either kind
// has a previous object to give back.
DcObject newDc(DcObject::Kind kind) {
    DcObject dc;
    dc.kind = kind;
    dc.brush = table().stock(WHITE_BRUSH);
    dc.font = table().stock(SYSTEM_FONT);
    return dc;
}

// A null buffer asks for the size needed and gets sizeof(T). Otherwise the count is limited to
// 0..sizeof(T): for a LOGFONT, a size of 10 copies only the five leading 16-bit fields, and a
// negative size copies nothing and gives 0.
template <class T> int copyOut(const T& value, int size, void* buffer) {
    const int bytes = std::clamp(size, 0, static_cast<int>(sizeof(T)));
    if (buffer && bytes > 0)
        std::memcpy(buffer, &value, static_cast<std::size_t>(bytes));
    return buffer ? bytes : static_cast<int>(sizeof(T));
}

// Swaps the byte order and drops alpha: opaque red is 0xFFFF0000 as a QRgb and 0x000000FF as a
// COLORREF.
COLORREF toColorRef(QRgb rgb) { return RGB(static_cast<BYTE>(qRed(rgb)), static_cast<BYTE>(qGreen(rgb)), static_cast<BYTE>(qBlue(rgb))); }
} // namespace

namespace platform::gdi {

HDC createSurfaceDC(QImage& surface, const QRegion& clip, QPoint origin) {
    if (surface.isNull())
        return 0;
    // The conversion happens in place, so the caller's own image changes format; RGB32 and ARGB32
    // images are left as they are.
    if (surface.format() != QImage::Format_RGB32 && surface.format() != QImage::Format_ARGB32)
        surface.convertTo(QImage::Format_RGB32);
    DcObject dc = newDc(DcObject::Kind::Surface);
    // The DC keeps a pointer to the caller's image, not a copy, so the image must stay alive and
    // at the same address until the DC is released.
    dc.surface = &surface;
    dc.origin = origin;
    // The clip is held in the DC's coordinates, where the surface's top-left pixel is at -origin.
    // A 100 x 50 surface with origin (10, 5) limits it to the 100 x 50 rectangle starting at (-10,
    // -5).
    dc.clip = clip.intersected(surface.rect().translated(-origin));
    return table().add(std::move(dc));
}

HDC createSurfaceDC(QImage& surface, QPoint origin) {
    return createSurfaceDC(surface, QRegion(surface.rect().translated(-origin)), origin);
}

// Reads the region without ending the DC; releaseSurfaceDC gives the same region and removes the
// DC as well.
QRegion drawnRegion(HDC handle) {
    const DcObject* dc = table().get<DcObject>(handle);
    return dc && dc->kind == DcObject::Kind::Surface ? dc->drawn : QRegion();
}

QRegion releaseSurfaceDC(HDC handle) {
    const DcObject* dc = table().get<DcObject>(handle);
    if (!dc || dc->kind != DcObject::Kind::Surface)
        return {};
    // Copied out before the removal, because `dc` points at the table's object.
    QRegion drawn = dc->drawn;
    table().remove(handle);
    return drawn;
}

// No surface or bitmap is set here. Brushes and fonts can be selected into such a DC, but
// SelectObject refuses bitmaps for it.
HDC createAttributeDC() { return table().add(newDc(DcObject::Kind::Attributes)); }

HBRUSH selectedBrush(HDC handle) {
    const DcObject* dc = table().get<DcObject>(handle);
    return dc ? dc->brush : 0;
}

HFONT selectedFont(HDC handle) {
    const DcObject* dc = table().get<DcObject>(handle);
    return dc ? dc->font : 0;
}

bool isDC(HDC handle) { return table().get<DcObject>(handle) != nullptr; }
bool isBitmap(HGDIOBJ handle) { return table().get<BitmapObject>(handle) != nullptr; }
bool isBrush(HGDIOBJ handle) { return table().get<BrushObject>(handle) != nullptr; }
bool isFont(HGDIOBJ handle) { return table().get<FontObject>(handle) != nullptr; }

QColor toQColor(COLORREF colour) { return QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour)); }

COLORREF fromQColor(const QColor& colour) { return toColorRef(colour.rgb()); }

} // namespace platform::gdi

HDC CreateCompatibleDC(HDC dc) {
    if (dc != 0 && !platform::gdi::isDC(dc))
        return 0;
    DcObject memory = newDc(DcObject::Kind::Memory);
    memory.bitmap = table().stockBitmap();
    return table().add(std::move(memory));
}

BOOL DeleteDC(HDC handle) {
    const DcObject* dc = table().get<DcObject>(handle);
    if (!dc || dc->kind == DcObject::Kind::Surface)
        return FALSE;
    // Clears the bitmap's mark before the DC goes; with the mark left behind, SelectObject would
    // refuse the bitmap for every other DC.
    if (BitmapObject* bitmap = table().get<BitmapObject>(dc->bitmap))
        bitmap->selectedInto = 0;
    return table().remove(handle) ? TRUE : FALSE;
}

// The kind of object decides which slot of the DC changes. For bitmaps, `selectedInto` in the
// bitmap and `bitmap` in the DC must change together, since one records the DC and the other the
// selection.
HGDIOBJ SelectObject(HDC handle, HGDIOBJ object) {
    DcObject* dc = table().get<DcObject>(handle);
    if (!dc)
        return 0;
    if (BitmapObject* bitmap = table().get<BitmapObject>(object)) {
        if (dc->kind != DcObject::Kind::Memory)
            return 0;
        // Selecting the bitmap already held succeeds and changes nothing. Without this test the
        // next check would refuse it, as its mark names this very DC.
        if (dc->bitmap == object)
            return object;
        // The stock 1 x 1 bitmap may sit in any number of DCs; any other bitmap in one.
        if (bitmap->selectedInto != 0 && !table().isStock(object))
            return 0;
        const HBITMAP previous = dc->bitmap;
        if (BitmapObject* old = table().get<BitmapObject>(previous))
            old->selectedInto = 0;
        // The stock bitmap is left unmarked because many DCs share it, and a mark could name only
        // one of them.
        if (!table().isStock(object))
            bitmap->selectedInto = handle;
        dc->bitmap = object;
        return previous;
    }
    // Brushes and fonts carry no owner mark, so one handle may be selected into several DCs at
    // once.
    if (table().get<BrushObject>(object))
        return std::exchange(dc->brush, object);
    if (table().get<FontObject>(object))
        return std::exchange(dc->font, object);
    return 0;
}

// The stock test comes first because stock objects are usually selected somewhere, and the test
// below would then give FALSE instead of TRUE.
BOOL DeleteObject(HGDIOBJ object) {
    if (table().isStock(object))
        return TRUE;
    // Refusing selected objects keeps DCs from holding a handle whose object is gone. DCs
    // themselves are ended by DeleteDC or releaseSurfaceDC.
    if (table().get<DcObject>(object) || table().isSelected(object))
        return FALSE;
    return table().remove(object) ? TRUE : FALSE;
}

int GetObject(HGDIOBJ object, int size, void* buffer) {
    if (const BitmapObject* bitmap = table().get<BitmapObject>(object)) {
        BITMAP info{};
        info.bmWidth = static_cast<std::int16_t>(bitmap->image.width());
        info.bmHeight = static_cast<std::int16_t>(bitmap->image.height());
        info.bmWidthBytes = static_cast<std::int16_t>(bitmap->image.width() * 4);
        info.bmPlanes = 1;
        info.bmBitsPixel = 32;
        return copyOut(info, size, buffer);
    }
    if (const BrushObject* brush = table().get<BrushObject>(object)) {
        LOGBRUSH info{};
        info.lbStyle = brush->style;
        // Only a solid brush has a colour to report; other styles give 0, which as a colour would
        // read as black.
        info.lbColor = brush->style == BS_SOLID ? toColorRef(brush->colour) : 0;
        return copyOut(info, size, buffer);
    }
    if (const FontObject* font = table().get<FontObject>(object))
        return copyOut(font->logFont, size, buffer);
    return 0;
}

HGDIOBJ GetStockObject(int index) { return table().stock(index); }

int GetMapMode(HDC handle) {
    const DcObject* dc = table().get<DcObject>(handle);
    return dc ? dc->mapMode : 0;
}

int SetMapMode(HDC handle, int mode) {
    DcObject* dc = table().get<DcObject>(handle);
    if (!dc || mode != MM_TEXT)
        return 0;
    return std::exchange(dc->mapMode, mode);
}

BOOL DPtoLP(HDC handle, POINT* points, int count) {
    // In the text mapping mode with both origins at (0, 0) device and logical points are the same.
    return table().get<DcObject>(handle) && (points || count <= 0) ? TRUE : FALSE;
}

// The mapping is the identity, so the same check serves both directions and the points are left
// untouched.
BOOL LPtoDP(HDC handle, POINT* points, int count) { return DPtoLP(handle, points, count); }

COLORREF SetTextColor(HDC handle, COLORREF colour) {
    DcObject* dc = table().get<DcObject>(handle);
    // Only the low 24 bits are kept, so 0x01000005 is stored, and later given back, as 0x00000005.
    return dc ? std::exchange(dc->textColour, colour & 0x00FFFFFF) : 0;
}

COLORREF GetTextColor(HDC handle) {
    const DcObject* dc = table().get<DcObject>(handle);
    return dc ? dc->textColour : 0;
}

COLORREF SetBkColor(HDC handle, COLORREF colour) {
    DcObject* dc = table().get<DcObject>(handle);
    return dc ? std::exchange(dc->bkColour, colour & 0x00FFFFFF) : 0;
}

COLORREF GetBkColor(HDC handle) {
    const DcObject* dc = table().get<DcObject>(handle);
    return dc ? dc->bkColour : 0;
}

int SetBkMode(HDC handle, int mode) {
    DcObject* dc = table().get<DcObject>(handle);
    // The refusal value 0 is neither TRANSPARENT (1) nor OPAQUE (2), so it cannot be mistaken for
    // one of those modes.
    if (!dc || (mode != TRANSPARENT && mode != OPAQUE))
        return 0;
    return std::exchange(dc->bkMode, mode);
}

int GetBkMode(HDC handle) {
    const DcObject* dc = table().get<DcObject>(handle);
    return dc ? dc->bkMode : 0;
}
