// SPDX-License-Identifier: GPL-3.0-or-later
// Resources compiled into the program (the files under resources/, in the Qt resource system under
// ":/resources"): found by name with letter case ignored, and the cursor and icon files decoded for
// the window half, which turns them into QCursor and QIcon.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QString>

#include <optional>
#include <string_view>
#include <vector>

namespace platform::gdi {

// The resource path of "<name><suffix>" (e.g. "usa" + ".bmp" → ":/resources/usa.bmp"), letter case
// ignored in both; a name may hold a folder ("help/index.html"). nullopt when there is none.
std::optional<QString> findResource(std::string_view name, std::string_view suffix = {});
// The bytes of a resource found as above; nullopt when there is none.
std::optional<QByteArray> readResource(std::string_view name, std::string_view suffix = {});

// The picture of an uncompressed 1, 4, 8 or 24-bit bitmap file, as 32-bit RGB with each colour kept
// exactly, or with `Indexed` a palette picture (1, 4, 8 bits) at one byte a pixel (Format_Indexed8,
// a colour table of 256 entries, black past the file's); nullopt for any other kind of file
// (compressed, 16 or 32 bits, an old header) or a damaged one. The caller may hand what this refuses
// to a general decoder.
enum class BmpPixels { Rgb32, Indexed };
std::optional<QImage> decodeBmpFile(const QByteArray& data, BmpPixels pixels = BmpPixels::Rgb32);

// One picture of a cursor or icon file, with its hot spot (cursors; (0, 0) for icons).
struct CursorImage {
    QImage image; // Format_ARGB32, transparent where the mask says so
    QPoint hotSpot;
};

// Every picture of an icon (.ico) or cursor (.cur) file, largest first; empty when the data is not
// such a file or holds no picture that can be read (1, 4, 8, 24 and 32 bits, or PNG).
std::vector<CursorImage> decodeIconFile(const QByteArray& data);

// The cursor resource "<name>.cur": its largest picture; nullopt when there is none.
std::optional<CursorImage> loadCursorResource(std::string_view name);
// The icon resource "<name>.ico": every picture, largest first; empty when there is none.
std::vector<QImage> loadIconResource(std::string_view name);

} // namespace platform::gdi
