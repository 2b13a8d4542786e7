// SPDX-License-Identifier: GPL-3.0-or-later
// dbserver: keeps the records of one database and answers the requests of the program that opened it.
//
// Started hidden with an empty command line, it creates its top-level window of class "CDBServerClass"
// and then waits for messages. Each registered "CDBW" message carries a request block; the answer is
// the request's status. "CDBW_PING" is answered with 0 at once (a round trip with no request behind
// it). WM_DESTROY posted to the window closes the database and ends the program.
#include "dbprotocol/Protocol.h"
#include "dbserver/Server.h"
#include "platform/core/Api.h"

#include <cstdlib>
#include <optional>
#include <string>

namespace {

std::optional<dbserver::Server> SERVER;
UINT REQUEST_MESSAGE = 0;
UINT PING = 0;

LRESULT SERVERWNDPROC(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == REQUEST_MESSAGE && SERVER)
        return static_cast<LRESULT>(SERVER->handle(wParam));
    if (msg == PING)
        return 0;
    if (msg == WM_DESTROY) {
        if (SERVER)
            SERVER->close();
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProc(wnd, msg, wParam, lParam);
}

} // namespace

int WINMAIN(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    dbserver::RecordStore::configureForOneThread();
    // The slow disk of the tests: every commit waits this long ($ORBIS_DBSERVER_COMMIT_STALL_MS).
    if (const char* stall = std::getenv("ORBIS_DBSERVER_COMMIT_STALL_MS"))
        dbserver::RecordStore::stallCommitsFor(std::atoi(stall));
    const std::string className(dbprotocol::SERVER_CLASS);
    WNDCLASS wc{};
    wc.lpfnWndProc = SERVERWNDPROC;
    wc.hInstance = instance;
    wc.lpszClassName = className.c_str();
    if (!RegisterClass(&wc))
        return 1;
    REQUEST_MESSAGE = RegisterWindowMessage(std::string(dbprotocol::SERVER_MESSAGE).c_str());
    PING = RegisterWindowMessage(std::string(dbprotocol::PING_MESSAGE).c_str());
    const HWND wnd = CreateWindow(className.c_str(), dbserver::Server::IDLE_TITLE, WS_OVERLAPPED, 0, 0, 0, 0,
                                  0, 0, instance, nullptr);
    if (!wnd)
        return 1;
    SERVER.emplace(wnd);
    SERVER->watchStarter(platform::starterInstance());
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    SERVER.reset();
    return 0;
}
