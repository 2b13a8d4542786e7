// SPDX-License-Identifier: GPL-3.0-or-later
// A program that opens the database of the directory on its command line and then only waits for
// messages: the opener that a test kills to see the server end with it. Given "start-only" instead of
// a directory, it starts the server and sends it nothing: a start-up killed before its open.
#include "dbclient/DbTalk.h"
#include "platform/core/Api.h"

#include <cstring>

namespace {
LRESULT OPENERPROC(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    return DefWindowProc(w, m, wp, lp);
}
} // namespace

int WINMAIN(HINSTANCE instance, HINSTANCE, LPSTR cmdLine, int) {
    WNDCLASS wc{};
    wc.lpfnWndProc = OPENERPROC;
    wc.hInstance = instance;
    wc.lpszClassName = "DbTestOpener";
    RegisterClass(&wc);
    const HWND wnd =
        CreateWindow("DbTestOpener", "opener", WS_OVERLAPPED, 0, 0, 10, 10, 0, 0, instance, nullptr);
    HWND hdb = 0;
    if (std::strcmp(cmdLine, "start-only") == 0) {
        char empty[1] = {0};
        const WORD show[2] = {2, static_cast<WORD>(SW_HIDE)};
        LOADPARMS parms{0, empty, show, nullptr};
        if (LoadModule("dbserver.exe", &parms) < 32)
            return 1;
    } else if (DBOPEN(wnd, cmdLine, "orbisdb2.dbd", &hdb) != 0) {
        return 1;
    }
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0))
        DispatchMessage(&msg);
    return 0;
}
