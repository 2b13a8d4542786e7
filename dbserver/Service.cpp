// SPDX-License-Identifier: GPL-3.0-or-later
// One request of dbserver, from its bytes to its status.
#include "dbserver/Service.h"

#include <cstdio>
#include <vector>

namespace dbserver {

using dbprotocol::Op;

void logToStandardError(const std::string& why) {
    std::fprintf(stderr, "dbserver: %s\n", why.c_str());
}

Result<std::unique_ptr<RecordStore>> openDatabase(const std::string& dictionary) {
    using R = Result<std::unique_ptr<RecordStore>>;
    auto dict = loadDictionary(dictionary);
    if (!dict.ok())
        return R::fail(dict.status(), dict.why());
    std::filesystem::path dataFile(dictionary);
    dataFile.replace_extension(".db");
    return RecordStore::open(dataFile, std::move(dict.value()), true, RecordStore::Missing::Refuse);
}

Status Service::handle(std::span<const std::uint8_t, dbprotocol::request::SIZE> request,
                       RequestBlocks& blocks, Deadline deadline) {
    const Dictionary* dict = store_ ? &store_->dictionary() : nullptr;
    const CheckedRequest r =
        checkRequest(request, dict, [&blocks](std::uint16_t h) { return blocks.sizeOf(h); });
    if (r.status != OK)
        return r.status;
    switch (r.op) {
    case Op::Open:
        return open(r);
    case Op::Close:
        close();
        return OK;
    case Op::Flush:
        return store_->flush();
    default:
        return act(r, blocks, deadline);
    }
}

// The directory is used as given, followed by the database name: the client passes it with its
// separator. One is added only when it is missing, so that "dir" and "dir/" name the same file.
Status Service::open(const CheckedRequest& r) {
    if (store_)
        return ST_ALREADY_OPEN;
    if (r.name2.empty() || r.name2.find('/') != std::string_view::npos)
        return ST_BAD_PATH;
    std::string path(r.name1);
    if (!path.empty() && path.back() != '/')
        path += '/';
    path += r.name2;
    auto store = opener_(path);
    if (!store.ok()) {
        log_(store.why());
        return store.status();
    }
    store_ = std::move(store.value());
    return OK;
}

// Every block is copied into the server's own buffers before the store is asked anything, and a
// record read goes back into the data block only once the read has succeeded: whatever the client
// does with its blocks meanwhile (a call that timed out frees them), the store sees only the bytes it
// was given and never writes into memory that is no longer that block.
Status Service::act(const CheckedRequest& r, RequestBlocks& blocks, Deadline deadline) {
    using Step = RecordStore::Step;
    const RecordDef& def = store_->dictionary().records[r.record];
    // The buffers are the service's own and kept from call to call (no allocation per read); each is
    // cleared to this request's size first, so nothing of an earlier request shows through.
    std::vector<std::uint8_t>& data = data_;
    data.clear();
    if (r.dataBlock) {
        data.resize(def.size);
        if (!blocks.read(r.dataBlock, data))
            return ST_BAD_DATA_BLOCK;
    }
    std::vector<std::uint8_t>& key = key_;
    key.clear();
    if (r.keyBlock) {
        key.resize(def.keys[r.key].width);
        if (!blocks.read(r.keyBlock, key))
            return ST_BAD_KEY_BLOCK;
    }
    Status st = ST_NOT_SUPPORTED; // every other operation was refused by the checks
    bool readsRecord = false;
    const dbprotocol::Operation& operation = dbprotocol::operation(r.op);
    if (operation.step != Step::None) {
        // A get step reads the record it lands on into the data block; a find only moves.
        readsRecord = dbprotocol::KINDS[operation.kind].dataBlock;
        st = store_->step(r.record, r.key, operation.step,
                          readsRecord ? std::span<std::uint8_t>(data) : std::span<std::uint8_t>());
    } else {
        switch (r.op) {
        case Op::RecordGetByKey:
            readsRecord = true;
            st = store_->getByKey(r.record, r.key, key, data);
            break;
        case Op::RecordGetCurrent:
            readsRecord = true;
            st = store_->getCurrent(r.record, data);
            break;
        case Op::RecordAdd:
            st = store_->add(r.record, data, deadline);
            break;
        case Op::RecordUpdate:
            st = store_->update(r.record, data, deadline);
            break;
        case Op::RecordDelete:
            st = store_->remove(r.record, deadline);
            break;
        default:
            break;
        }
    }
    if (st == OK && readsRecord && !blocks.write(r.dataBlock, data))
        return ST_BAD_DATA_BLOCK; // the block was freed or given to another meanwhile
    return st;
}

} // namespace dbserver
