// SPDX-License-Identifier: GPL-3.0-or-later
// Another program of the same user that turns to a server serving someone else's database: it names
// the opener's blocks in its requests, sends requests of its own, and, over a raw connection to the
// server's socket, claims to be the opener. It writes the statuses it got to a file, shows the handle
// of a block of its own in its title for the test to name, and waits until told to end.
//
// Command line: server window, opener instance, server pid, opener's request block, opener's data
// block, a request block of the opener's to send under a forged name, output file.
#include "dbprotocol/Protocol.h"
#include "platform/core/Api.h"
#include "platform/core/Frame.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using platform::detail::Frame;
using platform::detail::FrameKind;

LRESULT INTRUDERPROC(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProc(w, m, wp, lp);
}

HGLOBAL block(std::size_t size, std::uint8_t fill) {
    const HGLOBAL h = GlobalAlloc(GMEM_DDESHARE | GMEM_MOVEABLE, static_cast<DWORD>(size));
    std::memset(GlobalLock(h), fill, size);
    GlobalUnlock(h);
    return h;
}

HGLOBAL request(dbprotocol::Op op, const char* name1, const char* name2, HGLOBAL data, HGLOBAL key) {
    const HGLOBAL h = GlobalAlloc(GMEM_DDESHARE | GMEM_MOVEABLE | GMEM_ZEROINIT, dbprotocol::request::SIZE);
    dbprotocol::Request r;
    r.operation = static_cast<std::int16_t>(op);
    r.name1 = name1;
    r.name2 = name2;
    r.dataBlock = data;
    r.keyBlock = key;
    dbprotocol::encodeRequest(
        std::span<std::uint8_t, dbprotocol::request::SIZE>(static_cast<std::uint8_t*>(GlobalLock(h)), 105), r);
    GlobalUnlock(h);
    return h;
}

// A send over a connection of our own to the server's socket, introduced as `claimed`; the answer, or
// -1000 when none came.
long long forgedSend(pid_t serverPid, HINSTANCE claimed, HWND server, UINT msg, HGLOBAL requestBlock) {
    std::string socketPath;
    const std::string prefix = "p" + std::to_string(serverPid) + "-";
    for (const auto& e : std::filesystem::directory_iterator(platform::sessionDirectory()))
        if (e.path().filename().string().rfind(prefix, 0) == 0)
            socketPath = e.path().string();
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, socketPath.c_str(), sizeof addr.sun_path - 1);
    const int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
        return -1000;
    Frame hello{};
    hello.kind = FrameKind::Hello;
    hello.sender = claimed;
    Frame send{};
    send.kind = FrameKind::Send;
    send.seq = 1;
    send.hwnd = server;
    send.msg = msg;
    send.wParam = requestBlock;
    send.sender = claimed;
    long long result = -1000;
    if (::send(fd, &hello, sizeof hello, 0) == sizeof hello &&
        ::send(fd, &send, sizeof send, 0) == sizeof send) {
        pollfd pfd{fd, POLLIN, 0};
        Frame reply{};
        if (poll(&pfd, 1, 5000) > 0 && ::recv(fd, &reply, sizeof reply, 0) == sizeof reply &&
            reply.kind == FrameKind::Reply && reply.status == platform::detail::kAnswered)
            result = reply.result;
    }
    close(fd);
    return result;
}

} // namespace

int WINMAIN(HINSTANCE instance, HINSTANCE, LPSTR cmdLine, int) {
    std::istringstream in(cmdLine);
    unsigned server = 0, opener = 0, openerRequest = 0, openerData = 0, forged = 0;
    long serverPid = 0;
    std::string outFile;
    in >> server >> opener >> serverPid >> openerRequest >> openerData >> forged >> outFile;
    const UINT cdbw = RegisterWindowMessage(std::string(dbprotocol::SERVER_MESSAGE).c_str());
    const HWND hdb = static_cast<HWND>(server);
    auto sendTo = [&](HGLOBAL req) { return static_cast<LONG>(SendMessage(hdb, cdbw, req, 0)); };

    std::ofstream out(outFile + ".part");
    // The opener's request block, sent as ours.
    out << sendTo(static_cast<HGLOBAL>(openerRequest)) << ' ';
    // A read of our own into the opener's data block.
    const HGLOBAL key = block(8, 0);
    std::memcpy(GlobalLock(key), "7*7", 4);
    GlobalUnlock(key);
    out << sendTo(
               request(dbprotocol::Op::RecordGetByKey, "City2", "pos", static_cast<HGLOBAL>(openerData), key))
        << ' ';
    // An add of our own, whole and well formed.
    const HGLOBAL mine = block(911, 'i');
    std::memcpy(GlobalLock(mine), "8*8\0\0\0\0\0Intruder", 16);
    GlobalUnlock(mine);
    out << sendTo(request(dbprotocol::Op::RecordAdd, "City2", "", mine, 0)) << ' ';
    // A scan step of our own, which would move the opener's scan.
    out << sendTo(request(dbprotocol::Op::RecordGetFirst, "City2", "pos", block(911, 0), 0)) << ' ';
    // The opener's own add request, sent over a connection that says it is the opener.
    out << forgedSend(static_cast<pid_t>(serverPid), static_cast<HINSTANCE>(opener), hdb, cdbw,
                      static_cast<HGLOBAL>(forged))
        << '\n';
    out.close();
    std::filesystem::rename(outFile + ".part", outFile);

    // A block of ours for the opener to name in its own request.
    const HGLOBAL bait = block(911, 'b');
    WNDCLASS wc{};
    wc.lpfnWndProc = INTRUDERPROC;
    wc.hInstance = instance;
    wc.lpszClassName = "DbTestIntruder";
    RegisterClass(&wc);
    const std::string title = std::to_string(bait);
    CreateWindow("DbTestIntruder", title.c_str(), WS_OVERLAPPED, 0, 0, 1, 1, 0, 0, instance, nullptr);
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0))
        DispatchMessage(&msg);
    return 0;
}
