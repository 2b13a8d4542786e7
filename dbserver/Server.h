// The server's handling of one request block: copy it out of shared memory and free it, check it,
// and act on the open database. One request at a time, each to its end before the answer.
#pragma once

#include "dbclient/Protocol.h"
#include "dbserver/RecordStore.h"
#include "dbserver/Request.h"
#include "dbserver/Status.h"
#include "platform/core/Types.h"

#include <memory>
#include <string>

namespace dbserver {

class Server {
  public:
    // The title the window carries while no database is served; it never matches a served one.
    static constexpr const char* IDLE_TITLE = dbclient::SERVER_IDLE_TITLE.data();

    explicit Server(HWND window) : window_(window) {}

    // Handles the request block of one "CDBW" message and frees it; gives the status to answer.
    Status handle(HGLOBAL requestBlock);
    // Closes the database, if one is open; the window's title goes back to the idle one.
    void close();
    bool serving() const { return store_ != nullptr; }

  private:
    Status open(const CheckedRequest& r);
    Status act(const CheckedRequest& r);
    Status step(const CheckedRequest& r, RecordStore::Step how, bool read);

    HWND window_;
    std::unique_ptr<RecordStore> store_;
};

} // namespace dbserver
