// SPDX-License-Identifier: GPL-3.0-or-later
// The drawing services: device contexts, bitmaps, brushes, fonts, block transfer and flood fill.
// Text is drawn by the window half's controls, not through DCs.
//
// GDI objects (DCs, bitmaps, brushes, fonts) are the program's own 16-bit handles, 0 meaning none.
// Every DC draws on a QImage: a window's backing surface (handed out by the window half through
// platform/gdi/Surface.h) or the bitmap selected into a memory DC. Only the text mapping mode exists:
// one logical unit is one pixel. All calls are made from the program's one thread.
#pragma once

#include "platform/core/Types.h"

// ---- Structures ----
struct BITMAP {
    std::int16_t bmType; // 0
    std::int16_t bmWidth;
    std::int16_t bmHeight;
    std::int16_t bmWidthBytes;
    BYTE bmPlanes;
    BYTE bmBitsPixel;
    void* bmBits; // always nullptr: the bits stay inside the layer
};

struct LOGBRUSH {
    UINT lbStyle; // BS_SOLID, BS_NULL, BS_PATTERN
    COLORREF lbColor;
    std::int16_t lbHatch; // for BS_PATTERN: the brush's pattern bitmap is not given out (0)
};

constexpr int LF_FACESIZE = 32;
struct LOGFONT {
    std::int16_t lfHeight; // > 0: cell height, < 0: character height, 0: default, in pixels
    std::int16_t lfWidth;  // average character width, 0: natural
    std::int16_t lfEscapement;
    std::int16_t lfOrientation;
    std::int16_t lfWeight; // 0 or 400 normal, 700 bold
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily; // low two bits: DEFAULT_PITCH, FIXED_PITCH, VARIABLE_PITCH
    char lfFaceName[LF_FACESIZE];
};

// ---- Constants ----
// Raster operations of BitBlt.
constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr DWORD PATCOPY = 0x00F00021;
constexpr DWORD BLACKNESS = 0x00000042;
constexpr DWORD WHITENESS = 0x00FF0062;

// Stock objects.
constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int HOLLOW_BRUSH = NULL_BRUSH;
constexpr int OEM_FIXED_FONT = 10;
constexpr int ANSI_FIXED_FONT = 11;
constexpr int ANSI_VAR_FONT = 12;
constexpr int SYSTEM_FONT = 13;
constexpr int DEVICE_DEFAULT_FONT = 14;
constexpr int SYSTEM_FIXED_FONT = 16;

// Brush styles.
constexpr UINT BS_SOLID = 0;
constexpr UINT BS_NULL = 1;
constexpr UINT BS_PATTERN = 3;

// Mapping modes; only MM_TEXT is served.
constexpr int MM_TEXT = 1;
constexpr int MM_LOMETRIC = 2;
constexpr int MM_HIMETRIC = 3;
constexpr int MM_LOENGLISH = 4;
constexpr int MM_HIENGLISH = 5;
constexpr int MM_TWIPS = 6;
constexpr int MM_ISOTROPIC = 7;
constexpr int MM_ANISOTROPIC = 8;

// Background modes.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

// GetDeviceCaps.
constexpr int HORZSIZE = 4;
constexpr int VERTSIZE = 6;
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int BITSPIXEL = 12;
constexpr int PLANES = 14;
constexpr int NUMCOLORS = 24;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;

// Font weights, pitches and character sets.
constexpr std::int16_t FW_DONTCARE = 0;
constexpr std::int16_t FW_NORMAL = 400;
constexpr std::int16_t FW_BOLD = 700;
constexpr BYTE DEFAULT_PITCH = 0;
constexpr BYTE FIXED_PITCH = 1;
constexpr BYTE VARIABLE_PITCH = 2;
constexpr BYTE ANSI_CHARSET = 0;

// ---- Device contexts ----
// A DC compatible with `dc` (0: the display) that draws on the bitmap selected into it; it starts
// with a 1 x 1 stock bitmap, the white brush and the system font.
HDC CreateCompatibleDC(HDC dc);
// Deletes a memory DC (the objects selected into it are left alive). Window DCs are released by the
// window half, not here: FALSE.
BOOL DeleteDC(HDC dc);
// Selects a bitmap (memory DCs only; a bitmap sits in one DC at a time), a brush or a font and gives
// the object it replaced, or 0 when the object cannot be selected there.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// Deletes a bitmap, brush or font. Stock objects stay (TRUE, nothing done); an object still
// selected into a DC is refused (FALSE), as is an unknown handle.
BOOL DeleteObject(HGDIOBJ object);
// Copies the object's description (BITMAP, LOGBRUSH or LOGFONT) into `buffer`, at most `size` bytes;
// gives the number of bytes copied, 0 for an unknown handle.
int GetObject(HGDIOBJ object, int size, void* buffer);
HGDIOBJ GetStockObject(int index); // 0 for an unknown index

int GetMapMode(HDC dc);           // 0 for an unknown DC
int SetMapMode(HDC dc, int mode); // the previous mode; 0 (nothing changed) for any mode but MM_TEXT
// Device to logical points: the identity in the text mapping mode. FALSE for an unknown DC.
BOOL DPtoLP(HDC dc, POINT* points, int count);
BOOL LPtoDP(HDC dc, POINT* points, int count);

COLORREF SetTextColor(HDC dc, COLORREF colour); // the previous colour
COLORREF GetTextColor(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF colour); // the previous colour
COLORREF GetBkColor(HDC dc);
int SetBkMode(HDC dc, int mode); // TRANSPARENT or OPAQUE; the previous mode, 0 when refused
int GetBkMode(HDC dc);

// HORZRES and VERTRES: the primary screen's size in pixels; LOGPIXELSX/Y: its logical dots per inch.
// 0 for an index not served or when no screen is known.
int GetDeviceCaps(HDC dc, int index);

// ---- Bitmaps ----
// Loads the bitmap resource `name` (letter case ignored) that the program was built with; 0 when
// there is none or it cannot be read. Colours are kept exactly.
HBITMAP LoadBitmap(HINSTANCE instance, LPCSTR name);
// A white bitmap of the given size; 0 for a size below 1 or above 32767.
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);

// Copies a width x height block from (xSrc, ySrc) of `src` to (x, y) of `dest`, clipped to the
// destination's clip region and surface; source pixels outside the source surface are not copied.
// SRCCOPY copies; PATCOPY paints the destination's brush (src unused), BLACKNESS and WHITENESS
// paint black and white. FALSE for an unknown DC or another raster operation.
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, DWORD rop);

// ---- Brushes and painting ----
HBRUSH CreateSolidBrush(COLORREF colour);
// A brush whose pattern is the top-left 8 x 8 pixels of the bitmap (all of a smaller bitmap, tiled);
// the pattern is copied, so the bitmap may be deleted afterwards. 0 for an unknown bitmap.
HBRUSH CreatePatternBrush(HBITMAP bitmap);
// Paints the 4-connected area around (x, y) that does not hold the colour `boundary` with the
// selected brush, its pattern aligned to the DC's origin (the window origin). Only pixels inside the
// clip region are read or painted. FALSE, with nothing painted, when the seed holds the boundary
// colour or lies outside the surface or the clip region.
BOOL FloodFill(HDC dc, int x, int y, COLORREF boundary);
// Paints the rectangle (right and bottom edges excluded) with the brush, clipped like BitBlt.
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);

// ---- Fonts ----
// A font from its description: face "Helv" and other proportional faces give DejaVu Sans, a fixed
// pitch request (or a fixed face such as "Courier") DejaVu Sans Mono. 0 for a null description.
HFONT CreateFontIndirect(const LOGFONT* logFont);
