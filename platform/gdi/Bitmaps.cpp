// SPDX-License-Identifier: GPL-3.0-or-later
// Bitmaps: loading by resource name, creation, and their pixels.
#include "platform/core/Api.h"
#include "platform/gdi/ObjectTable.h"
#include "platform/gdi/Resources.h"
#include "platform/gdi/Surface.h"

#include <string>

using platform::gdi::BitmapObject;
using platform::gdi::ObjectTable;

namespace platform::gdi {

HBITMAP createBitmap(const QImage& image) {
    if (image.isNull())
        return 0;
    BitmapObject bitmap;
    // A picture at one byte a pixel stays so until something draws on it (a quarter of the memory of
    // 32-bit RGB for the map); any other becomes 32-bit RGB with each colour kept exactly.
    bitmap.image =
        image.format() == QImage::Format_Indexed8 ? image : image.convertToFormat(QImage::Format_RGB32);
    return ObjectTable::instance().add(std::move(bitmap));
}

const QImage* bitmapImage(HBITMAP handle) {
    const BitmapObject* bitmap = ObjectTable::instance().get<BitmapObject>(handle);
    return bitmap ? &bitmap->image : nullptr;
}

} // namespace platform::gdi

HBITMAP LoadBitmap(HINSTANCE, LPCSTR name) {
    if (!name)
        return 0;
    // A resource number names the file "<number>.bmp".
    const std::string wanted = IS_INTRESOURCE(name) ? std::to_string(reinterpret_cast<std::uintptr_t>(name)) : std::string(name);
    const auto data = platform::gdi::readResource(wanted, ".bmp");
    if (!data)
        return 0;
    if (auto picture = platform::gdi::decodeBmpFile(*data, platform::gdi::BmpPixels::Indexed))
        return platform::gdi::createBitmap(*picture);
    // Kinds of bitmap file that the programs do not ship go to Qt's general decoder.
    QImage image;
    if (!image.loadFromData(*data, "BMP"))
        return 0;
    return platform::gdi::createBitmap(image);
}

HBITMAP CreateCompatibleBitmap(HDC, int width, int height) {
    if (width < 1 || height < 1 || width > 32767 || height > 32767)
        return 0;
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull())
        return 0;
    image.fill(Qt::white);
    return platform::gdi::createBitmap(image);
}
