// SPDX-License-Identifier: GPL-3.0-or-later
// The program's table of GDI objects: one 16-bit handle space for DCs, bitmaps, brushes and fonts.
// Internal to the GDI library.
#pragma once

#include "platform/gdi/Gdi.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRegion>

#include <memory>
#include <variant>
#include <vector>

namespace platform::gdi {

struct BitmapObject {
    QImage image; // Format_RGB32; Format_Indexed8 for a palette picture until it is drawn on
    HDC selectedInto = 0;
};

struct BrushObject {
    UINT style = BS_SOLID;
    QRgb colour = 0xFFFFFFFF; // BS_SOLID
    QImage pattern;           // BS_PATTERN: at most 8 x 8, Format_RGB32
};

struct FontObject {
    LOGFONT logFont{};
    QFont font;
};

struct DcObject {
    enum class Kind { Surface, Memory, Attributes };
    Kind kind = Kind::Attributes;
    QImage* surface = nullptr; // Surface: the window's backing image
    QPoint origin;             // Surface: device (0, 0) in surface pixels
    QRegion clip;              // Surface: device coordinates, already cut to the surface
    QRegion drawn;             // Surface: surface coordinates
    HBITMAP bitmap = 0;        // Memory: the selected bitmap
    HBRUSH brush = 0;
    HFONT font = 0;
    COLORREF textColour = RGB(0, 0, 0);
    COLORREF bkColour = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    int mapMode = MM_TEXT;
};

using GdiObject = std::variant<DcObject, BitmapObject, BrushObject, FontObject>;

// What a DC draws on, resolved for one operation.
struct DrawTarget {
    QImage* image = nullptr;
    QPoint origin;
    QRegion clip; // device coordinates
};

class ObjectTable {
public:
    static ObjectTable& instance();

    HGDIOBJ add(GdiObject object, bool stock = false);
    bool remove(HGDIOBJ handle); // refuses stock objects
    bool isStock(HGDIOBJ handle) const;

    template <class T> T* get(HGDIOBJ handle) {
        GdiObject* object = find(handle);
        return object ? std::get_if<T>(object) : nullptr;
    }
    // Whether any DC holds the object selected.
    bool isSelected(HGDIOBJ handle) const;

    HGDIOBJ stock(int index) const;
    HBITMAP stockBitmap() const { return stockBitmap_; }
    // The image, origin and clip of a DC; nullopt for a DC that draws nothing. The image is 32-bit (a
    // bitmap at one byte a pixel is turned into 32-bit RGB for good here), unless the DC is only read
    // from (`forReading`), when a bitmap may be given at one byte a pixel.
    std::optional<DrawTarget> target(HDC dc, bool forReading = false);

  private:
    ObjectTable();
    GdiObject* find(HGDIOBJ handle);
    const GdiObject* find(HGDIOBJ handle) const;
    void makeStockObjects();

    struct Entry {
        GdiObject object;
        bool stock = false;
    };
    std::vector<std::unique_ptr<Entry>> entries_; // index = handle; 0 unused
    std::vector<HGDIOBJ> freeHandles_;
    std::vector<HDC> dcs_; // the DCs alive, so that a selection check need not scan every object
    std::vector<std::pair<int, HGDIOBJ>> stockObjects_;
    HBITMAP stockBitmap_ = 0;
};

// Records that `region` (surface coordinates) was drawn through `dc`, when it is a surface DC.
void noteDrawn(HDC dc, const QRegion& region);

} // namespace platform::gdi
