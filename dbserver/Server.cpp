// Request handling of dbserver on the session's shared blocks.
#include "dbserver/Server.h"

#include "platform/core/Api.h"
#include "platform/core/SharedBlocks.h"

#include <array>
#include <map>
#include <optional>

namespace dbserver {
namespace {

using dbclient::Op;

// The sender's blocks as a request names them. Each block is stamped when first sized, and every
// copy in or out holds only while the handle still names that same allocation.
class SharedRequestBlocks : public RequestBlocks {
  public:
    explicit SharedRequestBlocks(HINSTANCE sender) : sender_(sender) {}

    std::size_t sizeOf(std::uint16_t handle) override {
        const std::optional<platform::BlockStamp> stamp = platform::blockStamp(handle);
        if (!stamp || stamp->owner != sender_)
            return 0;
        stamps_[handle] = *stamp;
        return stamp->size;
    }
    bool read(std::uint16_t handle, std::span<std::uint8_t> out) override {
        const auto it = stamps_.find(handle);
        return it != stamps_.end() && out.size() <= it->second.size && platform::readBlock(it->second, out);
    }
    bool write(std::uint16_t handle, std::span<const std::uint8_t> in) override {
        const auto it = stamps_.find(handle);
        return it != stamps_.end() && in.size() <= it->second.size && platform::writeBlock(it->second, in);
    }

  private:
    HINSTANCE sender_;
    std::map<std::uint16_t, platform::BlockStamp> stamps_;
};

} // namespace

Status Server::handle(HGLOBAL requestBlock) {
    const HINSTANCE sender = platform::senderInstance();
    // A request block is taken, and freed, only from the program that allocated it.
    const std::optional<platform::BlockStamp> stamp = platform::blockStamp(requestBlock);
    if (sender == 0 || !stamp || stamp->owner != sender || stamp->size < dbclient::request::SIZE)
        return ST_BAD_REQUEST_BLOCK;
    std::array<std::uint8_t, dbclient::request::SIZE> copy{};
    if (!platform::readBlock(*stamp, copy))
        return ST_BAD_REQUEST_BLOCK;
    // The block is the server's once sent; its copy is all that is needed from here on.
    GlobalFree(requestBlock);

    if (opener_ != 0 && sender != opener_)
        return ST_NOT_OPENER;
    const bool opening = !service_.serving() &&
                         dbclient::decodeRequest(copy).req.operation == static_cast<std::int16_t>(Op::Open);
    // The opener is watched from the start of its open: should the open take long or the opener end
    // meanwhile, the server does not outlive it.
    if (opening && opener_ == 0)
        watchOpener(sender);

    SharedRequestBlocks blocks(sender);
    const bool wasServing = service_.serving();
    const Status st = service_.handle(copy, blocks);
    if (!wasServing && service_.serving()) {
        const dbclient::Decoded d = dbclient::decodeRequest(copy);
        const std::string title =
            std::string(dbclient::SERVER_TITLE_PREFIX) + std::string(d.req.name1) + std::string(d.req.name2);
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

void Server::close() {
    service_.close();
    SetWindowText(window_, IDLE_TITLE);
}

} // namespace dbserver
