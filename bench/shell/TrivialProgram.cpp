// SPDX-License-Identifier: GPL-3.0-or-later
// The least a program of the platform can be: one hidden window and the message loop. Started by
// LoadModule, it is ready as soon as it waits for its first message; it ends when its window is
// destroyed.
#include "platform/core/Api.h"

namespace {

LRESULT trivialProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProc(wnd, msg, wParam, lParam);
}

} // namespace

int WINMAIN(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    WNDCLASS wc = {};
    wc.lpfnWndProc = trivialProc;
    wc.hInstance = instance;
    wc.lpszClassName = "BenchTrivial";
    RegisterClass(&wc);
    CreateWindow("BenchTrivial", "Bench Trivial", WS_POPUP, 0, 0, 1, 1, 0, 0, instance, nullptr);
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0))
        DispatchMessage(&msg);
    return 0;
}
