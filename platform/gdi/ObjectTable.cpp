// SPDX-License-Identifier: GPL-3.0-or-later
// The GDI handle table and the stock objects.
#include "platform/gdi/ObjectTable.h"

#include "platform/gdi/FontMapping.h"

#include <algorithm>

namespace platform::gdi {

namespace {
// Hands out 16-bit handles as indices into a table of owned objects, and resolves a DC handle to
// the image it draws on. Freed numbers are used again before the table grows, the last one freed
// first, so an old handle may soon name a new object. Each entry has its own allocation, which
// keeps object pointers valid while the table grows, until that handle is removed. The list of
// live DCs has to change together with the entries, because the selection check reads it without
// testing them.
constexpr std::size_t kMaxHandles = 0xFFFF;

BrushObject solid(QRgb colour) {
    BrushObject brush;
    brush.colour = colour;
    return brush;
}
} // namespace

ObjectTable& ObjectTable::instance() {
    static ObjectTable table;
    return table;
}

ObjectTable::ObjectTable() {
    entries_.resize(1); // handle 0 is "none"
    // In the fresh table the brushes take handles 1 to 6, the fonts 7 to 12 and the bitmap 13.
    // This runs while instance() is still building its static table, so nothing called from here
    // may go through instance().
    makeStockObjects();
}

void ObjectTable::makeStockObjects() {
    auto addStock = [this](int index, GdiObject object) { stockObjects_.emplace_back(index, add(std::move(object), true)); };
    addStock(WHITE_BRUSH, solid(qRgb(255, 255, 255)));
    addStock(LTGRAY_BRUSH, solid(qRgb(192, 192, 192)));
    addStock(GRAY_BRUSH, solid(qRgb(128, 128, 128)));
    addStock(DKGRAY_BRUSH, solid(qRgb(64, 64, 64)));
    addStock(BLACK_BRUSH, solid(qRgb(0, 0, 0)));
    BrushObject hollow;
    hollow.style = BS_NULL;
    addStock(NULL_BRUSH, hollow);
    for (int index : {OEM_FIXED_FONT, ANSI_FIXED_FONT, ANSI_VAR_FONT, SYSTEM_FONT, DEVICE_DEFAULT_FONT,
                      SYSTEM_FIXED_FONT}) {
        FontObject font;
        font.logFont = stockLogFont(index);
        font.font = mapFont(font.logFont);
        addStock(index, std::move(font));
    }
    // Not entered in stockObjects_, so stock() does not find it; stockBitmap() gives its handle.
    BitmapObject oneByOne;
    oneByOne.image = QImage(1, 1, QImage::Format_RGB32);
    oneByOne.image.fill(Qt::black);
    stockBitmap_ = add(std::move(oneByOne), true);
}

HGDIOBJ ObjectTable::add(GdiObject object, bool isStockObject) {
    HGDIOBJ handle = 0;
    if (!freeHandles_.empty()) {
        handle = freeHandles_.back();
        freeHandles_.pop_back();
    } else if (entries_.size() <= kMaxHandles) {
        // The size is the next unused index: 1 in a fresh table and 0xFFFF at the last growth, so
        // the handle still fits 16 bits.
        handle = static_cast<HGDIOBJ>(entries_.size());
        entries_.emplace_back();
    } else {
        return 0; // every handle is in use
    }
    if (std::holds_alternative<DcObject>(object))
        dcs_.push_back(handle);
    entries_[handle] = std::make_unique<Entry>(Entry{std::move(object), isStockObject});
    return handle;
}

bool ObjectTable::remove(HGDIOBJ handle) {
    if (handle == 0 || handle >= entries_.size() || !entries_[handle] || entries_[handle]->stock)
        return false;
    // Has to come before the reset, which destroys the variant tested here. add() lists every DC,
    // so the search finds the handle.
    if (std::holds_alternative<DcObject>(entries_[handle]->object))
        dcs_.erase(std::find(dcs_.begin(), dcs_.end(), handle));
    entries_[handle].reset();
    freeHandles_.push_back(handle);
    return true;
}

bool ObjectTable::isStock(HGDIOBJ handle) const {
    return handle != 0 && handle < entries_.size() && entries_[handle] && entries_[handle]->stock;
}

GdiObject* ObjectTable::find(HGDIOBJ handle) {
    if (handle == 0 || handle >= entries_.size() || !entries_[handle])
        return nullptr;
    return &entries_[handle]->object;
}

const GdiObject* ObjectTable::find(HGDIOBJ handle) const {
    if (handle == 0 || handle >= entries_.size() || !entries_[handle])
        return nullptr;
    return &entries_[handle]->object;
}

bool ObjectTable::isSelected(HGDIOBJ handle) const {
    for (HDC dcHandle : dcs_) {
        const auto& dc = std::get<DcObject>(entries_[dcHandle]->object);
        if (dc.bitmap == handle || dc.brush == handle || dc.font == handle)
            return true;
    }
    return false;
}

HGDIOBJ ObjectTable::stock(int index) const {
    for (const auto& [stockIndex, handle] : stockObjects_)
        if (stockIndex == index)
            return handle;
    return 0;
}

std::optional<DrawTarget> ObjectTable::target(HDC handle, bool forReading) {
    DcObject* dc = get<DcObject>(handle);
    if (!dc)
        return std::nullopt;
    switch (dc->kind) {
    case DcObject::Kind::Surface:
        return DrawTarget{dc->surface, dc->origin, dc->clip};
    case DcObject::Kind::Memory: {
        // Looked up anew on each call, so a DC whose bitmap is 0 or has been removed gives no
        // target.
        BitmapObject* bitmap = get<BitmapObject>(dc->bitmap);
        if (!bitmap)
            return std::nullopt;
        if (!forReading && bitmap->image.format() != QImage::Format_RGB32)
            bitmap->image.convertTo(QImage::Format_RGB32);
        return DrawTarget{&bitmap->image, QPoint(), QRegion(bitmap->image.rect())};
    }
    case DcObject::Kind::Attributes:
        break;
    }
    return std::nullopt;
}

void noteDrawn(HDC handle, const QRegion& region) {
    DcObject* dc = ObjectTable::instance().get<DcObject>(handle);
    if (dc && dc->kind == DcObject::Kind::Surface && !region.isEmpty())
        dc->drawn += region;
}

} // namespace platform::gdi
