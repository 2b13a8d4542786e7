// Request handling of dbserver.
#include "dbserver/Server.h"

#include "platform/core/Api.h"

#include <array>
#include <cstdio>
#include <cstring>

namespace dbserver {
namespace {

using dbclient::Op;

// The bytes of a block, checked by handle; empty when it cannot be locked.
std::span<std::uint8_t> blockBytes(std::uint16_t handle, std::size_t size) {
    auto* p = static_cast<std::uint8_t*>(GlobalLock(handle));
    if (!p)
        return {};
    // Blocks never move, so the pointer stays valid after the unlock for as long as the block lives:
    // the client keeps it alive until the answer.
    GlobalUnlock(handle);
    return {p, size};
}

std::filesystem::path dataFileOf(std::filesystem::path dictionary) {
    return dictionary.replace_extension(".db");
}

} // namespace

Status Server::handle(HGLOBAL requestBlock) {
    std::array<std::uint8_t, dbclient::request::SIZE> copy{};
    if (GlobalSize(requestBlock) < copy.size())
        return ST_BAD_REQUEST_BLOCK;
    const void* p = GlobalLock(requestBlock);
    if (!p)
        return ST_BAD_REQUEST_BLOCK;
    std::memcpy(copy.data(), p, copy.size());
    GlobalUnlock(requestBlock);
    // The block is the server's once sent; its copy is all that is needed from here on.
    GlobalFree(requestBlock);

    const Dictionary* dict = store_ ? &store_->dictionary() : nullptr;
    const CheckedRequest r =
        checkRequest(copy, dict, [](std::uint16_t h) { return std::size_t{GlobalSize(h)}; });
    if (r.status != OK)
        return r.status;
    return act(r);
}

Status Server::act(const CheckedRequest& r) {
    using Step = RecordStore::Step;
    switch (r.op) {
    case Op::Open:
        return open(r);
    case Op::Close:
        close();
        return OK;
    case Op::Flush:
        return store_->flush();
    case Op::RecordFindFirst:
        return step(r, Step::First, false);
    case Op::RecordFindLast:
        return step(r, Step::Last, false);
    case Op::RecordFindNext:
        return step(r, Step::Next, false);
    case Op::RecordFindPrev:
        return step(r, Step::Prev, false);
    case Op::RecordGetFirst:
        return step(r, Step::First, true);
    case Op::RecordGetLast:
        return step(r, Step::Last, true);
    case Op::RecordGetNext:
        return step(r, Step::Next, true);
    case Op::RecordGetPrev:
        return step(r, Step::Prev, true);
    default:
        break;
    }
    const std::size_t size = store_->dictionary().records[r.record].size;
    std::span<std::uint8_t> data;
    if (r.dataBlock) {
        data = blockBytes(r.dataBlock, size);
        if (data.empty())
            return ST_BAD_DATA_BLOCK;
    }
    switch (r.op) {
    case Op::RecordGetByKey: {
        const std::size_t width = store_->dictionary().records[r.record].keys[r.key].width;
        const std::span<std::uint8_t> key = blockBytes(r.keyBlock, width);
        if (key.empty())
            return ST_BAD_KEY_BLOCK;
        return store_->getByKey(r.record, r.key, key, data);
    }
    case Op::RecordGetCurrent:
        return store_->getCurrent(r.record, data);
    case Op::RecordAdd:
        return store_->add(r.record, data);
    case Op::RecordUpdate:
        return store_->update(r.record, data);
    case Op::RecordDelete:
        return store_->remove(r.record);
    default:
        return ST_NOT_SUPPORTED; // every other operation was refused by the checks
    }
}

Status Server::step(const CheckedRequest& r, RecordStore::Step how, bool read) {
    std::span<std::uint8_t> out;
    if (read) {
        out = blockBytes(r.dataBlock, store_->dictionary().records[r.record].size);
        if (out.empty())
            return ST_BAD_DATA_BLOCK;
    }
    return store_->step(r.record, r.key, how, out);
}

// The directory is used as given, followed by the database name: the client passes it with its
// separator. One is added only when it is missing, so that "dir" and "dir/" name the same file.
Status Server::open(const CheckedRequest& r) {
    if (store_)
        return ST_ALREADY_OPEN;
    std::string path(r.name1);
    if (!path.empty() && path.back() != '/')
        path += '/';
    path += r.name2;
    if (r.name2.empty() || r.name2.find('/') != std::string_view::npos)
        return ST_BAD_PATH;
    auto dict = loadDictionary(path);
    if (!dict.ok()) {
        std::fprintf(stderr, "dbserver: %s\n", dict.why().c_str());
        return dict.status();
    }
    auto store = RecordStore::open(dataFileOf(path), std::move(dict.value()));
    if (!store.ok()) {
        std::fprintf(stderr, "dbserver: %s\n", store.why().c_str());
        return store.status();
    }
    store_ = std::move(store.value());
    const std::string title =
        std::string(dbclient::SERVER_TITLE_PREFIX) + std::string(r.name1) + std::string(r.name2);
    SetWindowText(window_, title.c_str());
    // The program that opened the database may end without closing it (a crash, a kill): the server
    // then ends too, so that no later start finds a stale server holding the database.
    if (const HINSTANCE opener = platform::senderInstance(); opener != 0)
        platform::watchInstance(opener, [w = window_] { PostMessage(w, WM_DESTROY, 0, 0); });
    return OK;
}

void Server::close() {
    store_.reset();
    SetWindowText(window_, IDLE_TITLE);
}

} // namespace dbserver
