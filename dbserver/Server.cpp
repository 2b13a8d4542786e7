// SPDX-License-Identifier: GPL-3.0-or-later
// Request handling of dbserver on the session's shared blocks.
#include "dbserver/Server.h"

#include "platform/core/Api.h"
#include "platform/core/SharedBlocks.h"
#include "platform/core/StartupTrace.h"

#include <array>
#include <optional>

namespace dbserver {
namespace {

using dbprotocol::Op;

// The sender's blocks as a request names them. Each block is stamped when first sized, and every
// copy in or out holds only while the handle still names that same allocation.
class SharedRequestBlocks : public RequestBlocks {
  public:
    explicit SharedRequestBlocks(HINSTANCE sender) : sender_(sender) {}

    std::size_t sizeOf(std::uint16_t handle) override {
        const std::optional<platform::BlockStamp> stamp = platform::blockStamp(handle);
        if (!stamp || stamp->owner != sender_)
            return 0;
        platform::BlockStamp* slot = find(handle);
        if (slot == nullptr) {
            if (count_ == stamps_.size())
                return 0; // a request names two blocks at most
            slot = &stamps_[count_++];
        }
        *slot = *stamp;
        return stamp->size;
    }
    bool read(std::uint16_t handle, std::span<std::uint8_t> out) override {
        const platform::BlockStamp* stamp = find(handle);
        return stamp != nullptr && out.size() <= stamp->size && platform::readBlock(*stamp, out);
    }
    bool write(std::uint16_t handle, std::span<const std::uint8_t> in) override {
        const platform::BlockStamp* stamp = find(handle);
        return stamp != nullptr && in.size() <= stamp->size && platform::writeBlock(*stamp, in);
    }

  private:
    platform::BlockStamp* find(std::uint16_t handle) {
        for (std::size_t i = 0; i < count_; ++i)
            if (stamps_[i].handle == handle)
                return &stamps_[i];
        return nullptr;
    }

    HINSTANCE sender_;
    std::array<platform::BlockStamp, 4> stamps_{};
    std::size_t count_ = 0;
};

} // namespace

Status Server::handle(HGLOBAL requestBlock) {
    const HINSTANCE sender = platform::senderInstance();
    // A request block is taken, and freed, only from the program that allocated it; its copy is all
    // that is needed from here on, and copy and free happen under one hold of the session lock.
    std::array<std::uint8_t, dbprotocol::request::SIZE> copy{};
    if (sender == 0 || !platform::takeBlock(requestBlock, sender, copy))
        return ST_BAD_REQUEST_BLOCK;

    if (opener_ != 0 && sender != opener_)
        return ST_NOT_OPENER;
    const bool opening = !service_.serving() &&
                         dbprotocol::decodeRequest(copy).req.operation == static_cast<std::int16_t>(Op::Open);
    // The opener is watched from the start of its open: should the open take long or the opener end
    // meanwhile, the server does not outlive it.
    if (opening && opener_ == 0)
        watchOpener(sender);

    SharedRequestBlocks blocks(sender);
    const bool wasServing = service_.serving();
    if (opening)
        platform::startupMark("open request");
    // The sender stops waiting at its send's deadline (and a margin): a change not done by then would
    // be reported to its user as failed, so the service refuses to make it.
    const Deadline deadline{platform::sendDeadlineNs().value_or(0)};
    const Status st = service_.handle(copy, blocks, deadline);
    if (opening)
        platform::startupMark("open answered");
    if (!wasServing && service_.serving()) {
        const dbprotocol::Decoded d = dbprotocol::decodeRequest(copy);
        const std::string title =
            std::string(dbprotocol::SERVER_TITLE_PREFIX) + std::string(d.req.name1) + std::string(d.req.name2);
        SetWindowText(window_, title.c_str());
    }
    if (wasServing && !service_.serving())
        SetWindowText(window_, IDLE_TITLE);
    return st;
}

// The program that opened the database may end without closing it (a crash, a kill): the server then
// ends too, so that no later start finds a stale server holding the database.
void Server::watchOpener(HINSTANCE opener) {
    opener_ = opener;
    if (opener != platform::currentInstance())
        platform::watchInstance(opener, [w = window_] { PostMessage(w, WM_DESTROY, 0, 0); });
}

void Server::watchStarter(HINSTANCE starter) {
    if (starter == 0 || starter == platform::currentInstance())
        return;
    platform::watchInstance(starter, [this] {
        if (opener_ == 0)
            PostMessage(window_, WM_DESTROY, 0, 0);
    });
}

void Server::close() {
    service_.close();
    SetWindowText(window_, IDLE_TITLE);
}

} // namespace dbserver
