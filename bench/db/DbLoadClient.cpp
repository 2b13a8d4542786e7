// SPDX-License-Identifier: GPL-3.0-or-later
// One client program of the many-clients benchmark: opens the database of the directory on its
// command line (its own, served by its own server), waits for the common start, reads cities by key
// for the given time, and writes how many calls it made to the output file.
//
// Command line: directory, start (CLOCK_REALTIME, milliseconds), duration in milliseconds, output file.
#include "dbclient/DbTalk.h"
#include "platform/core/Api.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

std::string DIRECTORY, OUTPUT;
long long START = 0, DURATION = 0;

long long realtimeMs() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// The client's run: its calls, -1 when the open or a call failed.
long long run(HWND wnd) {
    HWND hdb = 0;
    if (DBOPEN(wnd, DIRECTORY.c_str(), "orbisdb2.dbd", &hdb) != 0)
        return -1;
    while (realtimeMs() < START)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    long long calls = 0;
    char record[911];
    char key[8];
    const long long end = START + DURATION;
    for (int i = 0; realtimeMs() < end; ++i) {
        std::snprintf(key, sizeof key, "%d*%d", i % 300, i % 300);
        if (XDBRECORDGETBYKEY(hdb, "City2", "pos", record, sizeof record, key, sizeof key) != 0) {
            calls = -1;
            break;
        }
        ++calls;
    }
    DBCLOSE(hdb);
    return calls;
}

// The run starts from the message loop, so that the program that started this one (LoadModule waits
// for the first wait) goes on at once.
LRESULT LOADPROC(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_USER) {
        const long long calls = run(w);
        {
            std::ofstream f(OUTPUT + ".part");
            f << calls << '\n';
        }
        std::rename((OUTPUT + ".part").c_str(), OUTPUT.c_str());
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProc(w, m, wp, lp);
}

} // namespace

int WINMAIN(HINSTANCE instance, HINSTANCE, LPSTR cmdLine, int) {
    std::istringstream in(cmdLine);
    in >> DIRECTORY >> START >> DURATION >> OUTPUT;
    WNDCLASS wc{};
    wc.lpfnWndProc = LOADPROC;
    wc.hInstance = instance;
    wc.lpszClassName = "DbLoadClient";
    RegisterClass(&wc);
    const HWND wnd = CreateWindow("DbLoadClient", "load", WS_OVERLAPPED, 0, 0, 1, 1, 0, 0, instance, nullptr);
    PostMessage(wnd, WM_USER, 0, 0);
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0))
        DispatchMessage(&msg);
    return 0;
}
