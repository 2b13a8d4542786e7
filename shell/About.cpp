// SPDX-License-Identifier: GPL-3.0-or-later
// The About dialog (template 1): the logo, the number of cities on file and the free memory. It opens
// by itself once after the first paint and from the Help menu; one never opens over another, so the
// logo is loaded and released once per dialog.
#include "shell/Orbis.h"

#include <cstdio>

namespace {

constexpr int IDCITIES = 3;
constexpr int IDMEMORY = 4;
constexpr int IDOKAY = 2;

bool aboutOpen = false;

void showFigures(HWND dlg) {
    char text[24];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(NUMCITY));
    SetDlgItemText(dlg, IDCITIES, text);
    // The free memory is a 64-bit figure: on a machine with 4 GiB or more free, a 32-bit one would wrap.
    const unsigned long long kilobytes = static_cast<unsigned long long>(GetFreeSpace(0)) / 1024u;
    std::snprintf(text, sizeof text, "%lluK", kilobytes);
    SetDlgItemText(dlg, IDMEMORY, text);
}

void paintLogo(HWND dlg) {
    PAINTSTRUCT ps;
    const HDC dc = BeginPaint(dlg, &ps);
    if (HABOUTBMP != 0)
        DRAWBITMAP(dc, HABOUTBMP, 30, 0);
    EndPaint(dlg, &ps);
}

} // namespace

BOOL ABOUTDLGPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM /*lParam*/) {
    switch (msg) {
    case WM_INITDIALOG:
        showFigures(dlg);
        HABOUTBMP = LoadBitmap(HINST, "about");
        return 1;
    case WM_PAINT:
        paintLogo(dlg);
        return 0;
    case WM_COMMAND:
        if (wParam == IDOKAY)
            PostMessage(dlg, WM_CLOSE, 0, 0);
        return 1;
    case WM_CLOSE:
        if (HABOUTBMP != 0)
            DeleteObject(HABOUTBMP);
        HABOUTBMP = 0;
        EndDialog(dlg, 0);
        return 1;
    default:
        return 0;
    }
}

void RUNABOUT(HWND owner) {
    if (aboutOpen)
        return;
    aboutOpen = true;
    RUNDIALOG(DLG_ABOUT, owner, LPABOUTPROC);
    aboutOpen = false;
}
