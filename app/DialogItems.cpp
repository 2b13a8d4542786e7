// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/DisplayCommon.h"

#include "shell/Orbis.h"

namespace orbdisp {

void placeBeside(HWND dlg, int markerX, int widthUnits, int heightUnits) {
    if (markerX >= LEFTPARTEND)
        return;
    const DWORD units = static_cast<DWORD>(GetDialogBaseUnits());
    const int width = widthUnits * LOWORD(units) / 4;
    const int height = heightUnits * HIWORD(units) / 8;
    SetWindowPos(dlg, 0, MOVEDX, MOVEDY, width, height, SWP_NOZORDER);
}

BOOL valueColours(HDC dc) {
    SetTextColor(dc, VALUETEXT);
    SetBkColor(dc, VALUEBACK);
    return static_cast<BOOL>(HBRUSHWHITE);
}

void setField(HWND dlg, int id, const char* field, std::size_t width) {
    char text[640];
    fieldText(text, field, width);
    SetDlgItemText(dlg, id, text);
}

} // namespace orbdisp
