// SPDX-License-Identifier: GPL-3.0-or-later
// What the server does with one request once its 105 bytes are in hand: check it, copy the blocks it
// names into the server's own buffers, act on the record store, and copy a record read back into the
// data block. Blocks are reached only through RequestBlocks, so the same logic runs in the server
// program (on shared blocks, see Server.h) and in the fuzz target (on blocks of its own).
#pragma once

#include "dbprotocol/Protocol.h"
#include "dbserver/Deadline.h"
#include "dbserver/RecordStore.h"
#include "dbserver/Request.h"
#include "dbserver/Result.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace dbserver {

// The data and key blocks of one request.
class RequestBlocks {
  public:
    virtual ~RequestBlocks() = default;
    // The size of the block, 0 when the request may not use it (stale, never allocated, another's).
    virtual std::size_t sizeOf(std::uint16_t handle) = 0;
    // Copies out.size() bytes from the block; false when it is no longer the block first sized.
    virtual bool read(std::uint16_t handle, std::span<std::uint8_t> out) = 0;
    // Copies the bytes into the block; false when it is no longer the block first sized.
    virtual bool write(std::uint16_t handle, std::span<const std::uint8_t> in) = 0;
};

// Opens the record store of a dictionary, given by its path.
using StoreOpener = std::function<Result<std::unique_ptr<RecordStore>>(const std::string& dictionary)>;

// The dictionary, then its data file beside it (the dictionary's name with ".db"), which must exist.
Result<std::unique_ptr<RecordStore>> openDatabase(const std::string& dictionary);

// Where the reason for a refused open goes (the server: standard error).
using OpenLog = void (*)(const std::string& why);
void logToStandardError(const std::string& why);

class Service {
  public:
    explicit Service(StoreOpener opener = openDatabase, OpenLog log = logToStandardError)
        : opener_(std::move(opener)), log_(log) {}

    // deadline: when the caller stops waiting; an add, update or delete not done by then is refused
    // (ST_LATE) and changes nothing. Reads are answered however late.
    Status handle(std::span<const std::uint8_t, dbprotocol::request::SIZE> request, RequestBlocks& blocks,
                  Deadline deadline = {});
    void close() { store_.reset(); }
    bool serving() const { return store_ != nullptr; }
    RecordStore* store() { return store_.get(); }

  private:
    Status open(const CheckedRequest& r);
    Status act(const CheckedRequest& r, RequestBlocks& blocks, Deadline deadline);

    StoreOpener opener_;
    OpenLog log_;
    std::unique_ptr<RecordStore> store_;
    std::vector<std::uint8_t> data_; // a request's copies of its data and key blocks
    std::vector<std::uint8_t> key_;
};

} // namespace dbserver
