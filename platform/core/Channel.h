// SPDX-License-Identifier: GPL-3.0-or-later
// This program's message socket and its connections to and from other programs.
#pragma once

#include "platform/core/Frame.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <sys/types.h>
#include <vector>

namespace platform::detail {

class Channel {
  public:
    // Makes and listens on <dir>/<name>; throws SessionError when it cannot.
    Channel(const std::string& dir, const std::string& name);
    ~Channel();
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;

    const std::string& name() const { return name_; }
    void setSelf(HINSTANCE self) { self_ = self; }

    // A connection to the program listening on that socket name, made when there is none.
    // Gone: nothing listens on the socket; Refused: the peer is not this user's or does not speak.
    enum class Reach { Connected, Gone, Refused, Busy };
    Reach connect(HINSTANCE peer, const std::string& socketName);
    // Whether the connection to the peer is open and not hung up (no connection: false).
    bool connectedTo(HINSTANCE peer);
    void drop(HINSTANCE peer);
    // Writes a frame to the peer's connection, waiting for room until the deadline (monotonic ms).
    bool write(HINSTANCE peer, const Frame& f, std::int64_t deadlineMs);

    // Reads what has arrived, without blocking: from the descriptors given as readable, else from
    // those the last wait found readable (setReady), else from those one poll finds readable. A
    // connection gives one frame per pump; the level-triggered wait reports what is left. Sent
    // messages wait in sends(), posted ones go to onPost, replies are kept for take(); closed
    // connections are reported to onClosed.
    void pump(const std::vector<int>* ready = nullptr);
    void setReady(std::vector<int> ready) { ready_ = std::move(ready); }
    // Waits up to timeoutMs for one of the descriptors; gives those readable (or hung up).
    static std::vector<int> waitReadable(const std::vector<int>& fds, int timeoutMs);
    std::function<void(const Frame&)> onPost;
    std::function<void(HINSTANCE peer)> onClosed;
    // Whether a connection made by that process may introduce itself as that instance (not set: any).
    std::function<bool(HINSTANCE claimed, pid_t pid)> verifyHello;

    // Connections that have not introduced themselves are few and short-lived: past this many the
    // oldest is closed, and each is closed when it has said nothing for the time limit.
    static constexpr std::size_t kMaxUnintroduced = 16;
    static constexpr int kIntroductionMs = 2000;
    // When no descriptor is left for a new connection, the socket is left alone for a while (doubling
    // up to the longest pause) instead of being found readable again at once.
    static constexpr int kFirstAcceptPauseMs = 50;
    static constexpr int kLongestAcceptPauseMs = 1000;
    // Milliseconds until the channel has something to do on its own (a pause ending, a connection to
    // close), -1 when nothing: a wait must not last longer.
    int msUntilDue() const;
    std::size_t incomingCount() const { return incoming_.size(); }

    struct PendingSend {
        std::uint64_t connection;
        Frame frame;
        std::int32_t peerPid; // the sending process, as the socket reports it
    };
    std::deque<PendingSend>& sends() { return sends_; }
    void reply(std::uint64_t connection, const Frame& send, std::uint32_t status, std::int64_t result);

    std::uint32_t nextSeq() { return ++seq_; }
    // The reply with that sequence number, once it has arrived (forgotten when taken).
    std::optional<Frame> take(std::uint32_t seq);
    void expect(std::uint32_t seq) { expected_.insert(seq); }
    void forget(std::uint32_t seq);

    // Descriptors to wait on: the socket, the connections from others, and the connections to the
    // peers given (whose hang-up must wake the loop).
    std::vector<int> descriptors(const std::set<HINSTANCE>& watched) const;
    // The connection to the peer, -1 when none.
    int outgoingFd(HINSTANCE peer) const;

  private:
    struct Incoming {
        std::uint64_t id;
        int fd;
        HINSTANCE peer; // 0 until it has introduced itself with a greeting its process proves
        pid_t pid;      // the process at the other end (its socket credentials)
        std::int64_t acceptedMs;
        bool greeted; // it has sent its one greeting, proved or not
    };
    void acceptAll();
    void closeIdleUnintroduced();
    bool closeOldestUnintroduced();
    void keepNewestPerPeer();
    bool readIncoming(Incoming& in);
    bool readOutgoing(HINSTANCE peer, int fd);

    std::string name_;
    std::string path_;
    int listenFd_ = -1;
    HINSTANCE self_ = 0;
    std::uint64_t nextConnection_ = 1;
    std::vector<Incoming> incoming_;
    std::map<HINSTANCE, int> outgoing_;
    std::deque<PendingSend> sends_;
    std::map<std::uint32_t, Frame> replies_;
    std::set<std::uint32_t> expected_;
    std::uint32_t seq_ = 0;
    std::optional<std::vector<int>> ready_;
    std::int64_t acceptPausedUntil_ = 0;
    int acceptPauseMs_ = 0;
    bool sawHello_ = false;
};

// Milliseconds and nanoseconds of the monotonic clock.
std::int64_t nowMs();
std::int64_t nowNs();

} // namespace platform::detail
