// SPDX-License-Identifier: GPL-3.0-or-later
// Font descriptions to Qt fonts, and the measures that dialog units are made of.
#include "platform/gdi/FontMapping.h"

#include "platform/gdi/ObjectTable.h"
#include "platform/gdi/Surface.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHash>
#include <QGuiApplication>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace platform::gdi {

namespace {
// DejaVu's cell (ascent + descent) is 1.164 times its character height.
constexpr double kCellPerEm = 1.164;
// Dialog templates give sizes in points at 96 dots per inch, whatever the screen says.
constexpr double kTemplateDpi = 96.0;

enum class Face { Sans, Mono, Serif };

std::string lowerFace(const char* name, std::size_t size) {
    std::string face(name, strnlen(name, size));
    std::transform(face.begin(), face.end(), face.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return face;
}

Face faceFor(const std::string& face, BYTE pitchAndFamily) {
    constexpr BYTE kFamilyMask = 0xF0, kRoman = 0x10, kModern = 0x30;
    if ((pitchAndFamily & 0x03) == FIXED_PITCH || (pitchAndFamily & kFamilyMask) == kModern)
        return Face::Mono;
    if (face == "courier" || face == "courier new" || face == "terminal" || face == "fixedsys")
        return Face::Mono;
    if (face == "tms rmn" || face == "times new roman" || face == "roman" || (pitchAndFamily & kFamilyMask) == kRoman)
        return Face::Serif;
    return Face::Sans; // "Helv", "MS Sans Serif", "System", "Arial" and anything unknown
}

QString familyName(Face face) {
    switch (face) {
    case Face::Mono:
        return QStringLiteral("DejaVu Sans Mono");
    case Face::Serif:
        return QStringLiteral("DejaVu Serif");
    case Face::Sans:
        break;
    }
    return QStringLiteral("DejaVu Sans");
}

QFont baseFont(Face face, int pixelSize) {
    QFont font(familyName(face));
    font.setStyleHint(face == Face::Mono ? QFont::TypeWriter : (face == Face::Serif ? QFont::Serif : QFont::SansSerif));
    font.setPixelSize(std::max(1, pixelSize));
    font.setKerning(false);
    return font;
}

// Measured once per font: every dialog asks for its font's base units when it opens.
double averageWidth(const QFont& font) {
    static const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    static QHash<QString, double> measured;
    const QString key = font.key();
    if (const auto known = measured.constFind(key); known != measured.constEnd())
        return *known;
    const double width = QFontMetricsF(font).horizontalAdvance(alphabet) / 52.0;
    measured.insert(key, width);
    return width;
}
} // namespace

LOGFONT stockLogFont(int index) {
    LOGFONT lf{};
    const bool fixed = index == OEM_FIXED_FONT || index == ANSI_FIXED_FONT || index == SYSTEM_FIXED_FONT;
    lf.lfHeight = 16;
    if (index == ANSI_VAR_FONT || index == ANSI_FIXED_FONT)
        lf.lfHeight = 12;
    lf.lfWeight = FW_NORMAL;
    lf.lfPitchAndFamily = fixed ? FIXED_PITCH : VARIABLE_PITCH;
    const char* face = fixed ? "Courier" : (index == ANSI_VAR_FONT ? "Helv" : "System");
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return lf;
}

QFont mapFont(const LOGFONT& lf) {
    const Face face = faceFor(lowerFace(lf.lfFaceName, LF_FACESIZE), lf.lfPitchAndFamily);
    int pixelSize = kSystemFontPixelSize;
    if (lf.lfHeight > 0)
        pixelSize = static_cast<int>(std::lround(lf.lfHeight / kCellPerEm));
    else if (lf.lfHeight < 0)
        pixelSize = -lf.lfHeight;
    QFont font = baseFont(face, pixelSize);
    font.setWeight(lf.lfWeight >= 600 ? QFont::Bold : QFont::Normal);
    font.setItalic(lf.lfItalic != 0);
    font.setUnderline(lf.lfUnderline != 0);
    font.setStrikeOut(lf.lfStrikeOut != 0);
    // A requested average width stretches the face; measuring needs the font database.
    if (lf.lfWidth > 0 && QGuiApplication::instance()) {
        const double natural = averageWidth(font);
        if (natural > 0) {
            const int stretch = static_cast<int>(std::lround(100.0 * lf.lfWidth / natural));
            font.setStretch(std::clamp(stretch, 25, 400));
        }
    }
    return font;
}

// ---- Handles and measures given to the window half ----

HFONT systemFont() { return static_cast<HFONT>(GetStockObject(SYSTEM_FONT)); }

std::optional<QFont> toQFont(HFONT handle) {
    if (const FontObject* font = ObjectTable::instance().get<FontObject>(handle))
        return font->font;
    return std::nullopt;
}

QFont templateFont(const char* faceName, int pointSize) {
    const std::string face = faceName ? lowerFace(faceName, LF_FACESIZE) : std::string();
    if (face.empty() || face == "system")
        return baseFont(Face::Sans, kSystemFontPixelSize);
    return baseFont(faceFor(face, 0), static_cast<int>(std::lround(pointSize * kTemplateDpi / 72.0)));
}

QSize averageCharSize(const QFont& font) {
    // As dialog base units are measured: the mean advance of the 52 letters, rounded, and the cell
    // height that the widgets lay text out with.
    const double width = averageWidth(font);
    return QSize(static_cast<int>(std::lround(width)), QFontMetrics(font).height());
}

QSize averageCharSize(HFONT handle) {
    const auto font = toQFont(handle);
    return font ? averageCharSize(*font) : QSize();
}

QSize systemFontCharSize() { return averageCharSize(*toQFont(systemFont())); }

} // namespace platform::gdi

HFONT CreateFontIndirect(const LOGFONT* logFont) {
    if (!logFont)
        return 0;
    platform::gdi::FontObject font;
    font.logFont = *logFont;
    font.logFont.lfFaceName[LF_FACESIZE - 1] = '\0';
    font.font = platform::gdi::mapFont(font.logFont);
    return platform::gdi::ObjectTable::instance().add(std::move(font));
}

