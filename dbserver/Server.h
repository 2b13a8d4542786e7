// SPDX-License-Identifier: GPL-3.0-or-later
// The server program's side of a request: the request block and the blocks it names as shared
// memory of the session, the program that opened the database, and the window's title. The request
// itself is the Service's.
//
// Only the program that opened the database is served, and only blocks that the sending program
// allocated are used: a block of a third program named in a request is refused, never read, written
// or freed.
#pragma once

#include "dbprotocol/Protocol.h"
#include "dbserver/Service.h"
#include "platform/core/Types.h"

namespace dbserver {

class Server {
  public:
    // The title the window carries while no database is served; it never matches a served one.
    static constexpr const char* IDLE_TITLE = dbprotocol::SERVER_IDLE_TITLE.data();

    explicit Server(HWND window) : window_(window) {}

    // Handles the request block of one "CDBW" message and frees it; gives the status to answer.
    Status handle(HGLOBAL requestBlock);
    // Closes the database, if one is open; the window's title goes back to the idle one.
    void close();
    bool serving() const { return service_.serving(); }

    // The program that started the server may end before it sends its open (a start-up that failed
    // meanwhile, or a program killed): the server then ends too instead of waiting for an open that
    // never comes. Once an open has arrived, the opener's watch decides alone.
    void watchStarter(HINSTANCE starter);

  private:
    void watchOpener(HINSTANCE opener);

    HWND window_;
    Service service_;
    HINSTANCE opener_ = 0; // the program served, from the start of its first open
};

} // namespace dbserver
