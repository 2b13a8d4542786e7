// SPDX-License-Identifier: GPL-3.0-or-later
// The pictures, cursors, brushes and the fixed font that the map window and the dialogs use: loaded
// once at start-up, released once on every way out of WINMAIN.
#include "shell/Orbis.h"

#include <cstring>

namespace {

constexpr const char* MARKERNAMES[6] = {"cityred", "cityblue", "citypurp", "citylblu", "cityyell", "citygray"};

// Releases a graphics object once and forgets its handle, so that no object is released twice.
template <typename Handle> void release(Handle& object) {
    if (object != 0)
        DeleteObject(object);
    object = 0;
}

} // namespace

// The results are not tested: a picture that fails to load is simply not drawn.
void LOADGRAPHICS(HINSTANCE instance) {
    USABMP = LoadBitmap(instance, "usa");
    for (int i = 0; i < 6; ++i)
        CITYBMP[i] = LoadBitmap(instance, MARKERNAMES[i]);
    CITYHBMP = LoadBitmap(instance, "cityhigh");
    DGRNBMP = LoadBitmap(instance, "dgrnbsh");
    HBRUSHFILL = CreatePatternBrush(DGRNBMP);
    HCURSPEC = LoadCursor(instance, "placecur");
    HCURNORM = LoadCursor(0, IDC_ARROW);
    HBRUSHWHITE = CreateSolidBrush(RGB(255, 255, 255));
}

// The six markers in index order, then the map, the highlighted marker, the pattern and the white
// brush; then the fill brush and the fixed font, which the classic clean-up left to the system.
void RELEASEGRAPHICS() {
    for (HBITMAP& marker : CITYBMP)
        release(marker);
    release(USABMP);
    release(CITYHBMP);
    release(DGRNBMP);
    release(HBRUSHWHITE);
    release(HBRUSHFILL);
    release(HNEWSFONT);
}

void SETUPFIXEDFONT() {
    const HDC dc = GetDC(HWNDMAIN);
    CURSFONT = LOGFONT{};
    CURSFONT.lfHeight = 8;
    CURSFONT.lfWidth = 8;
    CURSFONT.lfEscapement = 0;
    CURSFONT.lfOrientation = 0;
    CURSFONT.lfWeight = 400;
    CURSFONT.lfItalic = 0;
    CURSFONT.lfUnderline = 0;
    CURSFONT.lfStrikeOut = 0;
    CURSFONT.lfCharSet = 0;
    CURSFONT.lfOutPrecision = 0;
    CURSFONT.lfClipPrecision = 0;
    CURSFONT.lfQuality = 0;
    CURSFONT.lfPitchAndFamily = 1;
    std::strncpy(CURSFONT.lfFaceName, "Helv", sizeof CURSFONT.lfFaceName - 1);
    HNEWSFONT = CreateFontIndirect(&CURSFONT);
    HOLDSFONT = static_cast<HFONT>(SelectObject(dc, HNEWSFONT));
    ReleaseDC(HWNDMAIN, dc);
}
