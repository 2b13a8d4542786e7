// SPDX-License-Identifier: GPL-3.0-or-later
// ORBISMAIN, the window procedure of the map window: each message it handles goes to one handler;
// every other message gets the default processing.
#include "shell/Orbis.h"

LRESULT ORBISMAIN(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_CREATE:
        return ORBISCREATE(wnd);
    case WM_DESTROY:
        return ORBISDESTROY(wnd);
    case WM_PAINT:
        return ORBISPAINT(wnd);
    case WM_TIMER:
        return ORBISTIMER(wnd, wParam);
    case WM_LBUTTONDOWN:
        return ORBISLBUTTONDOWN(wnd, lParam);
    case WM_MOUSEMOVE:
        return ORBISMOUSEMOVE();
    case WM_COMMAND:
        return ORBISCOMMAND(wnd, msg, wParam, lParam);
    default:
        return DefWindowProc(wnd, msg, wParam, lParam);
    }
}

// The map needs a display of at least 640 x 480. A smaller one is reported, and the program then ends
// from its message loop through the posted destroy notification, once start-up has run.
LRESULT ORBISCREATE(HWND wnd) {
    const HDC dc = GetDC(wnd);
    const int width = GetDeviceCaps(dc, HORZRES);
    const int height = GetDeviceCaps(dc, VERTRES);
    if (width < 640 || height < 480) {
        MessageBox(wnd, "Orbis will not function correctly with\n system display device.\n", "--ERROR--",
                   MB_OK | MB_ICONHAND);
        PostMessage(wnd, WM_DESTROY, 0, 0);
    }
    ReleaseDC(wnd, dc);
    return 0;
}

LRESULT ORBISDESTROY(HWND wnd) {
    HELPQUIT(wnd);
    PostQuitMessage(0);
    return 0;
}
