// SPDX-License-Identifier: GPL-3.0-or-later
// Messages between programs and their liveness. A send writes a Send frame on the connection to the
// window's program and waits for the Reply, serving meanwhile only messages sent to this program
// (posted ones are queued for later); the peer's end is seen as its connection closing or its socket
// refusing, and confirmed by its process (pid and start time) before it is dropped from the tables.
#include "platform/core/Remote.h"

#include "platform/core/Channel.h"
#include "platform/core/ProcessInfo.h"
#include "platform/core/Senders.h"
#include "platform/core/Session.h"
#include "platform/core/Tables.h"

#include <algorithm>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <utility>

namespace platform::detail {

Process::Process() = default;
Process::~Process() = default;

namespace {

void noteEnded(Process& p, HINSTANCE instance) {
    if (p.watchers.contains(instance)) {
        p.ended.insert(instance);
    }
}

void runPendingSends(Process& p) {
    Channel& ch = *p.channel;
    while (!ch.sends().empty()) {
        Channel::PendingSend s = ch.sends().front();
        ch.sends().pop_front();
        LocalWindow* w = localWindow(s.frame.hwnd);
        if (w == nullptr) {
            ch.reply(s.connection, s.frame, kNoWindow, 0);
            continue;
        }
        if (carriesPointer(s.frame.msg)) {
            ch.reply(s.connection, s.frame, kRefused, 0);
            continue;
        }
        HINSTANCE outer = p.sender;
        const std::int64_t outerDeadline = p.sendDeadlineNs;
        p.sender = provenSender(p, s.frame.sender, s.peerPid);
        p.sendDeadlineNs = std::max<std::int64_t>(0, s.frame.deadlineNs);
        LRESULT result =
            w->proc(s.frame.hwnd, s.frame.msg, s.frame.wParam, static_cast<LPARAM>(s.frame.lParam));
        p.sender = outer;
        p.sendDeadlineNs = outerDeadline;
        ch.reply(s.connection, s.frame, kAnswered, static_cast<std::int64_t>(result));
    }
}

bool reach(Process& p, HINSTANCE owner) {
    arena::Locked h(*p.arena);
    return h && aliveLocked(p, *h, owner);
}

// Writes the frame; when the cached connection turns out broken, the program is judged again once.
bool deliver(Process& p, HINSTANCE owner, const Frame& f, std::int64_t deadline) {
    // An open connection is written at once: a peer that has ended refuses the write, or closes
    // the connection while we wait for the answer.
    if (p.channel->outgoingFd(owner) < 0 && !reach(p, owner)) {
        return false;
    }
    if (p.channel->write(owner, f, deadline)) {
        return true;
    }
    if (p.channel->outgoingFd(owner) >= 0) {
        return false; // the connection holds: no room before the deadline
    }
    // The connection broke (the write dropped it): the program may have just ended.
    return reach(p, owner) && p.channel->write(owner, f, deadline);
}

std::set<HINSTANCE> watched(const Process& p) {
    std::set<HINSTANCE> out;
    for (auto& [instance, callbacks] : p.watchers) {
        out.insert(instance);
    }
    return out;
}

// What the loop waits on: the channel's descriptors and the pidfds of programs watched for their end.
std::vector<int> waitDescriptors(const Process& p) {
    std::vector<int> fds = p.channel == nullptr ? std::vector<int>{} : p.channel->descriptors(watched(p));
    for (auto& [instance, fd] : p.endWatches) {
        fds.push_back(fd);
    }
    return fds;
}

// A watched program that cannot be reached while its process runs: its end is waited for by its pidfd.
void watchEnd(Process& p, HINSTANCE instance, const arena::ProgramEntry& entry) {
    if (!p.watchers.contains(instance) || p.endWatches.contains(instance)) {
        return;
    }
    int fd = static_cast<int>(syscall(SYS_pidfd_open, entry.pid, 0));
    if (fd < 0) {
        p.recheck.insert(instance);
        return;
    }
    fcntl(fd, F_SETFD, FD_CLOEXEC);
    p.endWatches[instance] = fd;
    if (!processRunning(entry.pid, entry.startTime)) {
        p.suspects.insert(instance); // ended (or another process) meanwhile: judged at the next turn
    }
}

void forgetEndWatch(Process& p, HINSTANCE instance) {
    if (auto it = p.endWatches.find(instance); it != p.endWatches.end()) {
        close(it->second);
        p.endWatches.erase(it);
    }
    p.recheck.erase(instance);
}

// Programs whose end was waited for and may have come: judged again.
void collectEnded(Process& p) {
    for (auto& [instance, fd] : p.endWatches) {
        pollfd pfd{fd, POLLIN, 0};
        if (poll(&pfd, 1, 0) > 0) {
            p.suspects.insert(instance);
        }
    }
    if (!p.recheck.empty()) {
        p.suspects.insert(p.recheck.begin(), p.recheck.end());
        p.recheck.clear();
    }
}

} // namespace

std::string openChannel(Process& p) {
    struct sigaction old {};
    sigaction(SIGPIPE, nullptr, &old);
    if (old.sa_handler == SIG_DFL) {
        signal(SIGPIPE, SIG_IGN); // a dead peer must not end this program
    }
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    std::string name = "p" + std::to_string(getpid()) + "-" + std::to_string(ts.tv_nsec % 1000000) + ".sock";
    p.channel = std::make_unique<Channel>(sessionDirectory(), name);
    Channel& ch = *p.channel;
    ch.onPost = [&p](const Frame& f) {
        if (carriesPointer(f.msg)) {
            return; // another program's pointer: dropped
        }
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        p.posted.push_back(MSG{f.hwnd,
                               f.msg,
                               f.wParam,
                               static_cast<LPARAM>(f.lParam),
                               static_cast<DWORD>(now.tv_sec * 1000 + now.tv_nsec / 1000000),
                               {0, 0}});
    };
    ch.onClosed = [&p](HINSTANCE peer) { p.suspects.insert(peer); };
    // A connection speaks for a program of the session only when that program's process made it.
    ch.verifyHello = [&p](HINSTANCE claimed, pid_t pid) {
        arena::Locked h(*p.arena);
        arena::ProgramEntry* entry = h ? tables::program(*h, claimed) : nullptr;
        return entry != nullptr && entry->pid == pid;
    };
    return name;
}

void setChannelInstance(Process& p) {
    p.channel->setSelf(p.instance);
}

void closeChannel(Process& p) {
    for (auto& [instance, fd] : p.endWatches) {
        close(fd);
    }
    p.endWatches.clear();
    p.channel.reset();
}

bool aliveLocked(Process& p, arena::Header& h, HINSTANCE instance) {
    if (instance == p.instance) {
        return true;
    }
    arena::ProgramEntry* entry = tables::program(h, instance);
    if (entry == nullptr) {
        noteEnded(p, instance);
        return false;
    }
    if (p.channel == nullptr) {
        return true;
    }
    if (p.channel->connectedTo(instance)) {
        return true;
    }
    Channel::Reach reach = p.channel->connect(instance, entry->socketName);
    if (reach == Channel::Reach::Connected || reach == Channel::Reach::Busy) {
        return true;
    }
    // The socket refuses, is missing or is no socket: that alone proves nothing (anyone of this user
    // may remove or replace the file). The program has ended only when its process has.
    if (processRunning(entry->pid, entry->startTime)) {
        watchEnd(p, instance, *entry);
        return true;
    }
    // Ended: a crashed program leaves its socket file behind.
    if (reach == Channel::Reach::Gone && entry->socketName[0] != '\0' &&
        std::strchr(entry->socketName, '/') == nullptr) {
        struct stat st {};
        const std::string file = sessionDirectory() + "/" + entry->socketName;
        if (lstat(file.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) {
            unlink(file.c_str());
        }
    }
    tables::reapProgram(h, instance);
    noteEnded(p, instance);
    return false;
}

void sweepEnded(Process& p, arena::Header& h) {
    for (auto& entry : h.programs) {
        if (entry.used != 0 && entry.instance != p.instance) {
            HINSTANCE other = entry.instance;
            aliveLocked(p, h, other);
        }
    }
}

std::optional<LRESULT> sendRemote(Process& p, HINSTANCE owner, HWND wnd, UINT msg, WPARAM wParam,
                                  LPARAM lParam) {
    if (p.channel == nullptr) {
        return std::nullopt;
    }
    Channel& ch = *p.channel;
    // The receiver is told the deadline; the answer is waited for a margin past it, so that what the
    // receiver finished just in time is still heard of.
    const std::int64_t deadlineNs = nowNs() + std::int64_t{sendTimeoutMs()} * 1000000;
    const std::int64_t deadline = deadlineNs / 1000000;
    const std::int64_t givingUp = deadline + sendMarginMs();
    Frame f{};
    f.kind = FrameKind::Send;
    f.deadlineNs = deadlineNs;
    f.seq = ch.nextSeq();
    f.hwnd = wnd;
    f.msg = msg;
    f.wParam = wParam;
    f.sender = p.instance;
    f.lParam = static_cast<std::int64_t>(lParam);
    ch.expect(f.seq);
    if (!deliver(p, owner, f, deadline)) {
        ch.forget(f.seq);
        return std::nullopt;
    }
    const int fd = ch.outgoingFd(owner);
    for (;;) {
        if (std::optional<Frame> r = ch.take(f.seq)) {
            ch.forget(f.seq);
            if (r->status != kAnswered) {
                return std::nullopt;
            }
            return static_cast<LRESULT>(r->result);
        }
        if (ch.outgoingFd(owner) != fd) {
            ch.forget(f.seq); // the connection closed: the program ended during the call
            return std::nullopt;
        }
        if (!ch.sends().empty()) {
            runPendingSends(p);
            continue;
        }
        std::int64_t left = givingUp - nowMs();
        if (left <= 0) {
            ch.forget(f.seq);
            return std::nullopt;
        }
        std::vector<int> fds = ch.descriptors({});
        fds.push_back(fd);
        std::vector<int> ready =
            Channel::waitReadable(fds, static_cast<int>(std::min<std::int64_t>(left, 1000)));
        ch.pump(&ready);
    }
}

bool postRemote(Process& p, HINSTANCE owner, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (p.channel == nullptr) {
        return false;
    }
    Frame f{};
    f.kind = FrameKind::Post;
    f.hwnd = wnd;
    f.msg = msg;
    f.wParam = wParam;
    f.sender = p.instance;
    f.lParam = static_cast<std::int64_t>(lParam);
    // A post does not wait long for room: a program that has stopped reading has a full queue, and
    // the post fails as it would on a full message queue.
    return deliver(p, owner, f, nowMs() + std::min(sendTimeoutMs(), 250));
}

void serveIncoming(Process& p) {
    if (p.channel == nullptr) {
        return;
    }
    p.channel->pump();
    runPendingSends(p);
    collectEnded(p);
    if (!p.suspects.empty()) {
        arena::Locked h(*p.arena);
        std::set<HINSTANCE> suspects = h ? std::exchange(p.suspects, {}) : std::set<HINSTANCE>{};
        for (HINSTANCE peer : suspects) {
            aliveLocked(p, *h, peer);
        }
    }
    while (!p.ended.empty()) {
        HINSTANCE instance = *p.ended.begin();
        p.ended.erase(p.ended.begin());
        auto it = p.watchers.find(instance);
        if (it == p.watchers.end()) {
            continue;
        }
        std::vector<std::function<void()>> callbacks = std::move(it->second);
        p.watchers.erase(it);
        forgetEndWatch(p, instance);
        for (auto& callback : callbacks) {
            callback();
        }
    }
}

void waitIncoming(Process& p, int timeoutMs) {
    if (!p.ended.empty() || !p.suspects.empty()) {
        timeoutMs = 0; // news for watchers waits to be told at the next turn
    }
    if (p.channel != nullptr) {
        if (int due = p.channel->msUntilDue(); due >= 0 && (timeoutMs < 0 || due < timeoutMs)) {
            timeoutMs = due;
        }
    }
    if (!p.recheck.empty() && (timeoutMs < 0 || timeoutMs > Process::kRecheckMs)) {
        timeoutMs = Process::kRecheckMs;
    }
    std::vector<int> fds = waitDescriptors(p);
    if (p.loop.wait) {
        p.loop.wait(fds, timeoutMs);
        return;
    }
    if (p.channel != nullptr) {
        p.channel->setReady(Channel::waitReadable(fds, timeoutMs));
    } else {
        Channel::waitReadable(fds, timeoutMs);
    }
}

} // namespace platform::detail

namespace platform {

bool isInstanceRunning(HINSTANCE instance) {
    auto& p = detail::process();
    arena::Locked h(*p.arena);
    return instance != 0 && h && detail::aliveLocked(p, *h, instance);
}

std::vector<int> loopDescriptors() {
    return detail::waitDescriptors(detail::process());
}

void watchInstance(HINSTANCE instance, std::function<void()> ended) {
    auto& p = detail::process();
    if (instance == p.instance || !ended) {
        return;
    }
    p.watchers[instance].push_back(std::move(ended));
    arena::Locked h(*p.arena);
    if (h) {
        detail::aliveLocked(p, *h, instance);
    }
}

} // namespace platform
