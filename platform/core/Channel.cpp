// SPDX-License-Identifier: GPL-3.0-or-later
// The message socket: one SOCK_SEQPACKET Unix socket per program in the session directory (never an
// abstract address, which would ignore the directory's permissions). Every descriptor is
// close-on-exec, every write is MSG_NOSIGNAL, and each connection's peer must be this user.
#include "platform/core/Channel.h"

#include "platform/core/Api.h"
#include "platform/core/Session.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform::detail {

// The monotonic clock does not jump when the system time is set, so deadlines and ages worked out
// from it hold. It counts from an arbitrary start, so its values mean something only against each
// other.
std::int64_t nowNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

std::int64_t nowMs() {
    return nowNs() / 1000000;
}

namespace {

// Fills addr for an absolute path that fits sun_path with its terminating zero. An empty, relative
// or too long path gives false, with only the family set in addr.
bool addressOf(const std::string& path, sockaddr_un& addr) {
    addr = sockaddr_un{};
    addr.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof addr.sun_path || path.front() != '/') {
        return false;
    }
    // The size check above leaves room for the extra byte, the terminating zero: with a 108-byte
    // sun_path the longest path accepted has 107 characters.
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// The peer's process when it is this user's, nullopt otherwise.
std::optional<pid_t> sameUserPeer(int fd) {
    ucred cred{};
    socklen_t len = sizeof cred;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || cred.uid != getuid()) {
        return std::nullopt;
    }
    return cred.pid;
}

bool sameUser(int fd) {
    return sameUserPeer(fd).has_value();
}

// Makes one attempt without blocking, repeated only when a signal interrupts it. On false, errno
// still tells why, and write() relies on that to tell a full buffer from a broken connection. A
// packet socket keeps message boundaries, so a frame is not sent in pieces.
bool sendFrame(int fd, const Frame& f) {
    ssize_t n;
    do {
        n = ::send(fd, &f, sizeof f, MSG_NOSIGNAL | MSG_DONTWAIT);
    } while (n < 0 && errno == EINTR);
    return n == static_cast<ssize_t>(sizeof f);
}

// 1: a whole frame read; 0: nothing waiting; -1: the connection closed or broke the protocol (a
// packet shorter or longer than a frame: MSG_TRUNC gives a packet's whole length).
int recvFrame(int fd, Frame& f) {
    ssize_t n;
    do {
        n = ::recv(fd, &f, sizeof f, MSG_DONTWAIT | MSG_TRUNC);
    } while (n < 0 && errno == EINTR);
    // An orderly close reads as length 0, which is not the size of a frame, so it ends as -1 in
    // the last return.
    if (n < 0) {
        return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : -1;
    }
    return n == static_cast<ssize_t>(sizeof f) ? 1 : -1;
}

} // namespace

Channel::Channel(const std::string& dir, const std::string& name) : name_(name), path_(dir + "/" + name) {
    sockaddr_un addr{};
    if (!addressOf(path_, addr)) {
        throw SessionError("message socket path too long for a Unix socket address: " + path_);
    }
    listenFd_ = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (listenFd_ < 0) {
        throw SessionError(std::string("cannot make the message socket: ") + std::strerror(errno));
    }
    // A socket file left under this name would make bind fail with EADDRINUSE.
    unlink(path_.c_str());
    if (bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        listen(listenFd_, 128) != 0) {
        // The error is saved first because close may change errno. The descriptor has to be closed
        // here, since the destructor does not run for an object whose constructor throws.
        int e = errno;
        close(listenFd_);
        throw SessionError("cannot listen on " + path_ + ": " + std::strerror(e));
    }
}

Channel::~Channel() {
    for (auto& in : incoming_) {
        close(in.fd);
    }
    for (auto& [peer, fd] : outgoing_) {
        close(fd);
    }
    if (listenFd_ >= 0) {
        close(listenFd_);
        unlink(path_.c_str());
    }
}

// Returns Connected only once the greeting has been sent, so the greeting is the first frame on
// the connection. A connection already in the map is taken as it stands; connectedTo() is what
// looks for a hang-up.
Channel::Reach Channel::connect(HINSTANCE peer, const std::string& socketName) {
    if (outgoing_.contains(peer)) {
        return Reach::Connected;
    }
    sockaddr_un addr{};
    // The name must be a plain file name: a slash in it could lead outside the session directory.
    if (socketName.empty() || socketName.find('/') != std::string::npos ||
        !addressOf(sessionDirectory() + "/" + socketName, addr)) {
        return Reach::Refused;
    }
    int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        return Reach::Busy;
    }
    int rc;
    do {
        rc = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        int e = errno;
        close(fd);
        // These three errors mean that no socket listens there: the file is missing, is no socket,
        // or has no listener behind it. Others, such as EAGAIN when the listener's queue is full,
        // may pass, so they give Busy.
        return e == ECONNREFUSED || e == ENOENT || e == ENOTSOCK ? Reach::Gone : Reach::Busy;
    }
    if (!sameUser(fd)) {
        close(fd);
        return Reach::Refused;
    }
    Frame hello{};
    hello.kind = FrameKind::Hello;
    hello.sender = self_;
    if (!sendFrame(fd, hello)) {
        close(fd);
        return Reach::Refused;
    }
    outgoing_[peer] = fd;
    return Reach::Connected;
}

bool Channel::connectedTo(HINSTANCE peer) {
    auto it = outgoing_.find(peer);
    if (it == outgoing_.end()) {
        return false;
    }
    // The zero timeout makes this a mere look. Hang-up and error flags are reported without being
    // asked for, and replies waiting to be read do not count as a hang-up.
    pollfd pfd{it->second, POLLIN, 0};
    if (poll(&pfd, 1, 0) > 0 && (pfd.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
        drop(peer);
        return false;
    }
    return true;
}

void Channel::drop(HINSTANCE peer) {
    auto it = outgoing_.find(peer);
    if (it != outgoing_.end()) {
        close(it->second);
        outgoing_.erase(it);
    }
}

int Channel::outgoingFd(HINSTANCE peer) const {
    auto it = outgoing_.find(peer);
    return it == outgoing_.end() ? -1 : it->second;
}

// Tries before it looks at the deadline, so a deadline already past still allows one attempt.
// Running out of time leaves the connection open; any error other than a full buffer drops it,
// without a call to onClosed.
bool Channel::write(HINSTANCE peer, const Frame& f, std::int64_t deadlineMs) {
    for (;;) {
        int fd = outgoingFd(peer);
        if (fd < 0) {
            return false;
        }
        if (sendFrame(fd, f)) {
            return true;
        }
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            drop(peer);
            return false;
        }
        std::int64_t left = deadlineMs - nowMs();
        if (left <= 0) {
            return false;
        }
        pollfd pfd{fd, POLLOUT, 0};
        // The outcome of the wait is not needed, since the loop tries to send again either way. If
        // the peer hangs up, poll returns early and the next send reports the error.
        poll(&pfd, 1, static_cast<int>(std::min<std::int64_t>(left, 1000)));
    }
}

// Takes the waiting connections. A program's greeting is already queued behind its connection, so it
// is read at once; what does not introduce itself stays only briefly and only a few at a time.
void Channel::acceptAll() {
    bool madeRoom = false;
    // At most 64 connections are taken in one call, so a steady stream of them cannot hold up the
    // rest of pump(). Those left keep the listening socket readable for the next wait.
    for (int taken = 0; taken < 64;) {
        int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            const int e = errno;
            if (e == EINTR || e == ECONNABORTED) {
                continue;
            }
            if (e == EMFILE || e == ENFILE || e == ENOBUFS || e == ENOMEM) {
                // Closing a silent connection frees a descriptor for another try, but only once
                // per call; after that the socket is paused.
                if (!madeRoom && closeOldestUnintroduced()) {
                    madeRoom = true;
                    continue;
                }
                // Successive failures pause for 50, 100, 200, 400, 800 and then 1000 ms. A
                // successful accept, or finding the queue empty, sets the pause back to 0.
                acceptPauseMs_ = acceptPauseMs_ == 0 ? kFirstAcceptPauseMs
                                                     : std::min(2 * acceptPauseMs_, kLongestAcceptPauseMs);
                acceptPausedUntil_ = nowMs() + acceptPauseMs_;
                return;
            }
            acceptPauseMs_ = 0;
            acceptPausedUntil_ = 0;
            return;
        }
        ++taken;
        acceptPauseMs_ = 0;
        acceptPausedUntil_ = 0;
        std::optional<pid_t> pid = sameUserPeer(fd);
        if (!pid) {
            close(fd); // another user's program: refused
            continue;
        }
        // Counted before the new connection is added: with 16 silent ones the oldest goes, and the
        // newcomer makes 16 again.
        std::size_t unintroduced = 0;
        for (auto& in : incoming_) {
            unintroduced += in.peer == 0 ? 1 : 0;
        }
        if (unintroduced >= kMaxUnintroduced) {
            closeOldestUnintroduced();
        }
        Incoming in{nextConnection_++, fd, 0, *pid, nowMs(), false};
        // Reading before the connection is stored means that one which greets properly already has
        // its peer set, and does not count as unintroduced for the next one taken.
        if (!readIncoming(in)) {
            close(fd);
            continue;
        }
        incoming_.push_back(in);
    }
}

// Connections are appended as they are accepted and erasing keeps their order, so the first one
// without a peer is the oldest. False means that there was none to close.
bool Channel::closeOldestUnintroduced() {
    for (auto it = incoming_.begin(); it != incoming_.end(); ++it) {
        if (it->peer == 0) {
            close(it->fd);
            incoming_.erase(it);
            return true;
        }
    }
    return false;
}

void Channel::closeIdleUnintroduced() {
    if (std::none_of(incoming_.begin(), incoming_.end(), [](const Incoming& in) { return in.peer == 0; })) {
        return;
    }
    const std::int64_t now = nowMs();
    std::erase_if(incoming_, [now](const Incoming& in) {
        if (in.peer != 0 || now - in.acceptedMs < kIntroductionMs) {
            return false;
        }
        close(in.fd);
        return true;
    });
}

// A program talks to this one on one connection; one it made before is left over and goes.
void Channel::keepNewestPerPeer() {
    std::map<HINSTANCE, std::uint64_t> newest;
    for (const auto& in : incoming_) {
        if (in.peer != 0) {
            std::uint64_t& id = newest[in.peer];
            id = std::max(id, in.id);
        }
    }
    std::erase_if(incoming_, [&](const Incoming& in) {
        if (in.peer == 0 || newest[in.peer] == in.id) {
            return false;
        }
        close(in.fd);
        return true;
    });
}

// Gives the nearest of the pause's end and the silent connections' time limits. With now at 1500,
// a connection accepted at 1000 is due in 1500 ms and a pause until 1700 in 200 ms, so the result
// is 200. What is overdue gives 0.
int Channel::msUntilDue() const {
    if (acceptPausedUntil_ == 0 &&
        std::none_of(incoming_.begin(), incoming_.end(), [](const Incoming& in) { return in.peer == 0; })) {
        return -1;
    }
    const std::int64_t now = nowMs();
    std::int64_t due = -1;
    auto consider = [&](std::int64_t at) {
        due = due < 0 ? std::max<std::int64_t>(0, at - now)
                      : std::min(due, std::max<std::int64_t>(0, at - now));
    };
    // A pause already over needs no timer: descriptors() lists the listening socket again, and
    // that wakes the wait.
    if (acceptPausedUntil_ > now) {
        consider(acceptPausedUntil_);
    }
    for (const auto& in : incoming_) {
        if (in.peer == 0) {
            consider(in.acceptedMs + kIntroductionMs);
        }
    }
    return static_cast<int>(std::min<std::int64_t>(due, 1 << 30));
}

// Reads greetings until one Send or Post frame has been handled or nothing is waiting. False tells
// the caller to close the descriptor; this method does not close it itself.
bool Channel::readIncoming(Incoming& in) {
    Frame f{};
    for (;;) {
        int got = recvFrame(in.fd, f);
        if (got == 0) {
            return true;
        }
        if (got < 0) {
            return false;
        }
        switch (f.kind) {
        case FrameKind::Hello:
            if (in.greeted) {
                return false; // a connection greets once
            }
            in.greeted = true;
            // The greeting counts only when the program table lists that instance under the process
            // that made the connection. Otherwise the connection stays anonymous: what it sends comes
            // from no program, and it is kept as briefly as one that says nothing.
            if (f.sender != 0 && (!verifyHello || verifyHello(f.sender, in.pid))) {
                in.peer = f.sender;
                sawHello_ = true;
            }
            continue; // what follows a greeting is read at once
        case FrameKind::Send:
            // The sender written in the frame is replaced by the instance proved for the
            // connection, or 0 when none was, so a frame cannot name another program as its
            // origin.
            f.sender = in.peer;
            // The connection's id is kept rather than its descriptor, because the system reuses
            // descriptor numbers; reply() finds the connection by that id.
            sends_.push_back(PendingSend{in.id, f, in.pid});
            return true;
        case FrameKind::Post:
            f.sender = in.peer;
            if (onPost) {
                onPost(f);
            }
            return true;
        default:
            return false;
        }
    }
}

// Only replies may come back on a connection this program made; any other kind of frame ends it.
bool Channel::readOutgoing(HINSTANCE, int fd) {
    Frame f{};
    int got = recvFrame(fd, f);
    if (got == 0) {
        return true;
    }
    if (got < 0 || f.kind != FrameKind::Reply) {
        return false;
    }
    if (expected_.contains(f.seq)) {
        replies_[f.seq] = f; // a late answer to a send that gave up is dropped
    }
    return true;
}

std::vector<int> Channel::waitReadable(const std::vector<int>& fds, int timeoutMs) {
    std::vector<pollfd> pfds;
    pfds.reserve(fds.size());
    for (int fd : fds) {
        pfds.push_back(pollfd{fd, POLLIN, 0});
    }
    std::vector<int> ready;
    // A timeout or an interrupting signal gives an empty list. A negative timeout waits without
    // limit.
    if (poll(pfds.data(), pfds.size(), timeoutMs) > 0) {
        for (auto& pfd : pfds) {
            if (pfd.revents != 0) {
                ready.push_back(pfd.fd);
            }
        }
    }
    return ready;
}

void Channel::pump(const std::vector<int>* given) {
    std::vector<int> ready;
    if (given != nullptr) {
        ready = *given;
    } else if (ready_) {
        ready = std::move(*ready_);
    } else {
        std::vector<int> all = descriptors({});
        for (auto& [peer, fd] : outgoing_) {
            all.push_back(fd);
        }
        ready = waitReadable(all, 0);
    }
    // A moved-from list would still count as set, and the next pump would take it for a wait that
    // found nothing. A list given by the caller also discards a stored one.
    ready_.reset();
    auto isReady = [&ready](int fd) { return std::find(ready.begin(), ready.end(), fd) != ready.end(); };
    closeIdleUnintroduced();
    if (isReady(listenFd_) && (acceptPausedUntil_ == 0 || nowMs() >= acceptPausedUntil_)) {
        acceptAll();
    }
    std::vector<HINSTANCE> closed;
    for (std::size_t i = 0; i < incoming_.size();) {
        // A number closed above may have been reused by acceptAll() and still be in the ready
        // list. That does no harm, as reading does not block and at worst finds nothing.
        if (!isReady(incoming_[i].fd) || readIncoming(incoming_[i])) {
            ++i;
            continue;
        }
        HINSTANCE peer = incoming_[i].peer;
        close(incoming_[i].fd);
        incoming_.erase(incoming_.begin() + static_cast<std::ptrdiff_t>(i));
        if (peer != 0) {
            closed.push_back(peer);
        }
    }
    for (auto it = outgoing_.begin(); it != outgoing_.end();) {
        if (!isReady(it->second) || readOutgoing(it->first, it->second)) {
            ++it;
            continue;
        }
        closed.push_back(it->first);
        close(it->second);
        it = outgoing_.erase(it);
    }
    // Done after the loop over incoming_, since erasing other entries during it would shift the
    // indexes.
    if (sawHello_) {
        sawHello_ = false;
        keepNewestPerPeer();
    }
    // Called last, when both loops are done, so a callback may drop or make connections without
    // upsetting an iteration. A peer whose connections in both directions closed is reported
    // twice.
    if (onClosed) {
        for (HINSTANCE peer : closed) {
            onClosed(peer);
        }
    }
}

// Looks the connection up by id and does nothing when it has closed meanwhile. The sequence number
// is copied from the send, which lets the sender match the answer to its wait.
void Channel::reply(std::uint64_t connection, const Frame& send, std::uint32_t status, std::int64_t result) {
    for (auto& in : incoming_) {
        if (in.id == connection) {
            Frame r{};
            r.kind = FrameKind::Reply;
            r.seq = send.seq;
            r.hwnd = send.hwnd;
            r.msg = send.msg;
            r.sender = self_;
            r.status = status;
            r.result = result;
            sendFrame(in.fd, r); // a sender that has gone needs no answer
            return;
        }
    }
}

// Removes the stored reply, so a second call gives nullopt. The number itself stays expected until
// forget().
std::optional<Frame> Channel::take(std::uint32_t seq) {
    auto it = replies_.find(seq);
    if (it == replies_.end()) {
        return std::nullopt;
    }
    Frame f = it->second;
    replies_.erase(it);
    return f;
}

// Clears both places: a reply already stored is discarded, and one still to come is ignored by
// readOutgoing().
void Channel::forget(std::uint32_t seq) {
    expected_.erase(seq);
    replies_.erase(seq);
}

std::vector<int> Channel::descriptors(const std::set<HINSTANCE>& watched) const {
    std::vector<int> fds;
    // During a pause the listening socket is left out; with connections still queued it would be
    // readable at once and the wait would spin.
    if (acceptPausedUntil_ == 0 || nowMs() >= acceptPausedUntil_) {
        fds.push_back(listenFd_);
    }
    for (auto& in : incoming_) {
        fds.push_back(in.fd);
    }
    for (HINSTANCE peer : watched) {
        if (int fd = outgoingFd(peer); fd >= 0) {
            fds.push_back(fd);
        }
    }
    return fds;
}

} // namespace platform::detail
