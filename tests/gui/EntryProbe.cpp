// SPDX-License-Identifier: GPL-3.0-or-later
// A small GUI program on the window system's own main(): it makes a window, paints it, takes one
// timer message and quits with the code the loop hands back. Run by the test "GuiEntry".
#include "platform/gui/Gui.h"

#include <cstdio>

namespace {

int paints = 0;

LRESULT probeProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(wnd, &ps);
        EndPaint(wnd, &ps);
        if (++paints == 1) {
            SetTimer(wnd, 1, 10, nullptr);
        }
        return 0;
    }
    case WM_TIMER:
        KillTimer(wnd, 1);
        DestroyWindow(wnd);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(paints == 1 ? 0 : 3);
        return 0;
    default:
        return DefWindowProc(wnd, msg, wParam, lParam);
    }
}

} // namespace

int WINMAIN(HINSTANCE instance, HINSTANCE, LPSTR, int showCmd) {
    WNDCLASS wc{};
    wc.lpfnWndProc = &probeProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.lpszClassName = "Probe";
    if (!RegisterClass(&wc)) {
        return 1;
    }
    HWND wnd = CreateWindow("Probe", "Probe", WS_CAPTION | WS_SYSMENU, 1, 1, 200, 100, 0, 0, instance, nullptr);
    if (wnd == 0) {
        return 2;
    }
    ShowWindow(wnd, showCmd);
    UpdateWindow(wnd);
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    std::printf("probe ended with %d after %d paint(s)\n", static_cast<int>(msg.wParam), paints);
    return static_cast<int>(msg.wParam);
}
