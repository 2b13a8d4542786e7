// Text output in the selected font and colours. Text is Windows-1252 and is converted here, at the
// boundary with Qt.
#include "platform/gdi/ObjectTable.h"
#include "platform/gdi/Surface.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStringDecoder>

#include <cstring>

using platform::gdi::DcObject;
using platform::gdi::FontObject;
using platform::gdi::ObjectTable;

namespace {
// Draws one run of Windows-1252 text through a DC: TextOut looks up the DC, its target and its
// font in the object table, decodes the bytes, paints the background and glyphs under the DC's
// clip, and reports the touched area with noteDrawn.
QString fromWindows1252(const char* text, int count) {
    QStringDecoder decode("windows-1252");
    if (decode.isValid())
        return decode(QByteArrayView(text, count));
    return QString::fromLatin1(text, count);
}
} // namespace

BOOL TextOut(HDC dc, int x, int y, LPCSTR text, int count) {
    ObjectTable& table = ObjectTable::instance();
    const DcObject* object = table.get<DcObject>(dc);
    if (!object || (!text && count > 0))
        return FALSE;
    auto target = table.target(dc);
    if (!target || count <= 0)
        return TRUE;
    const FontObject* font = table.get<FontObject>(object->font);
    const QFont qfont = font ? font->font : QFont();
    // The text ends at the first zero byte even when count is larger, so "ab" with a count of 5
    // draws two characters.
    const QString string = fromWindows1252(text, static_cast<int>(strnlen(text, static_cast<std::size_t>(count))));
    const QFontMetrics metrics(qfont);
    const QRect cell(x, y, metrics.horizontalAdvance(string), metrics.height());

    QPainter painter(target->image);
    painter.translate(target->origin);
    painter.setClipRegion(target->clip);
    painter.setFont(qfont);
    if (object->bkMode == OPAQUE)
        painter.fillRect(cell, platform::gdi::toQColor(object->bkColour));
    painter.setPen(platform::gdi::toQColor(object->textColour));
    // The caller's y is the top of the cell, but Qt draws from the baseline, hence the added
    // ascent.
    painter.drawText(QPoint(x, y + metrics.ascent()), string);
    painter.end();
    // Glyphs may reach a little outside their cell, so the area is widened by two pixels on each
    // side.
    platform::gdi::noteDrawn(dc, target->clip.intersected(cell.adjusted(-2, 0, 2, 0)).translated(target->origin));
    return TRUE;
}
