// SPDX-License-Identifier: GPL-3.0-or-later
// The call frame of the database client.
#include "dbclient/DbCall.h"

#include "dbprotocol/Protocol.h"
#include "dbprotocol/Status.h"
#include "platform/core/Api.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The number of the "CDBW" message, registered by the first call of the run.
UINT CDBWMSG = 0;
std::string SERVERPROGRAM(dbprotocol::SERVER_PROGRAM);

// Data and key blocks of calls that timed out while their server still lives: it may yet read or write
// them when it reaches the call, so they are not freed (and their memory not given to another block)
// until that server has answered a later call (it serves its calls in order) or has ended.
struct HELDBLOCK {
    HWND server;
    HGLOBAL block;
};
std::vector<HELDBLOCK> HELDBLOCKS;

// Frees the held blocks of that server (all servers: 0) once it has answered, and those of servers
// that have ended.
void DBRELEASEHELD(HWND answered) {
    std::erase_if(HELDBLOCKS, [answered](const HELDBLOCK& h) {
        if (h.server != answered && IsWindow(h.server))
            return false;
        GlobalFree(h.block);
        return true;
    });
}

std::size_t boundedLength(LPCSTR s, std::size_t limit) {
    return s ? strnlen(s, limit + 1) : 0;
}

// Sends a request block to the server window. A handle that names no live window (after DBCLOSE,
// after the server ended, or an open that found no window) gives -1, never the 0 that a message to no
// window would answer, so that a lost add cannot look like success. A block that was never delivered
// is freed here; one the server received is the server's.
LONG DBSEND(HWND handle, HGLOBAL request) {
    const std::optional<LRESULT> answer =
        handle ? platform::trySendMessage(handle, CDBWMSG, request, 0) : std::nullopt;
    if (!answer) {
        // A server that did not answer in time may still hold the block; one that is gone never will.
        if (!IsWindow(handle))
            GlobalFree(request);
        return dbprotocol::ST_NO_SERVER;
    }
    DBRELEASEHELD(handle);
    return static_cast<LONG>(static_cast<std::uint32_t>(*answer & 0xFFFFFFFF));
}

// A block that cannot be had: -4, or -1 when another program keeps the session's shared memory locked
// past its time limit, since then no call can be delivered either.
LONG BLOCKFAILURE() {
    return platform::arenaLockTimedOut() ? dbprotocol::ST_NO_SERVER : dbprotocol::ST_NO_MEMORY;
}

} // namespace

namespace dbclient {
void setServerProgram(const char* name) {
    SERVERPROGRAM = name ? name : std::string(dbprotocol::SERVER_PROGRAM);
}
std::size_t heldBlocks() {
    DBRELEASEHELD(0);
    return HELDBLOCKS.size();
}
} // namespace dbclient

LONG DBBUILDREQUEST(HGLOBAL* block, INT16 op, LPCSTR name1, LPCSTR name2, HGLOBAL dataBlock,
                    HGLOBAL keyBlock) {
    using namespace dbprotocol;
    *block = 0;
    const Kind& kind = carries(op);
    // The fields hold 66 and 31 characters; a longer name would run past them, so it is refused.
    if ((kind.name1 && boundedLength(name1, request::NAME1_MAX) > request::NAME1_MAX) ||
        (kind.name2 && boundedLength(name2, request::NAME2_MAX) > request::NAME2_MAX))
        return ST_NAME_TOO_LONG;
    Request req;
    req.operation = op;
    req.name1 = name1 ? name1 : "";
    req.name2 = name2 ? name2 : "";
    req.dataBlock = dataBlock;
    req.keyBlock = keyBlock;
    std::array<std::uint8_t, request::SIZE> bytes{};
    encodeRequest(std::span<std::uint8_t, request::SIZE>(bytes), req);
    // Allocated and filled under one hold of the session lock.
    const HGLOBAL h = platform::allocFilled(GMEM_DDESHARE | GMEM_MOVEABLE | GMEM_ZEROINIT, request::SIZE, bytes);
    if (!h)
        return BLOCKFAILURE();
    *block = h;
    return OK;
}

LONG DBCALL(HWND handle, INT16 op, LPCSTR name1, LPCSTR name2, HGLOBAL dataBlock, HGLOBAL keyBlock,
            HWND* handleVar) {
    if (!HELDBLOCKS.empty())
        DBRELEASEHELD(0);
    if (CDBWMSG == 0)
        CDBWMSG = RegisterWindowMessage(std::string(dbprotocol::SERVER_MESSAGE).c_str());
    HGLOBAL request = 0;
    if (const LONG status = DBBUILDREQUEST(&request, op, name1, name2, dataBlock, keyBlock); status != 0)
        return status;
    if (op == dbprotocol::number(dbprotocol::Op::Open))
        return DBOPENSERVER(handle, handleVar, request);
    const LONG status = DBSEND(handle, request);
    // The close ends the server: it is told so once it has answered.
    if (op == dbprotocol::number(dbprotocol::Op::Close) && IsWindow(handle))
        PostMessage(handle, WM_DESTROY, 0, 0);
    return status;
}

HWND DBSERVERRUNNING(HGLOBAL request) {
    const auto* p = static_cast<const std::uint8_t*>(GlobalLock(request));
    if (!p)
        return 0;
    const dbprotocol::Decoded d = dbprotocol::decodeRequest(
        std::span<const std::uint8_t, dbprotocol::request::SIZE>(p, dbprotocol::request::SIZE));
    const std::string title =
        std::string(dbprotocol::SERVER_TITLE_PREFIX) + std::string(d.req.name1) + std::string(d.req.name2);
    GlobalUnlock(request);
    return FindWindow(std::string(dbprotocol::SERVER_CLASS).c_str(), title.c_str());
}

HINSTANCE DBSTARTSERVER() {
    static const WORD show[2] = {2, static_cast<WORD>(SW_HIDE)};
    char commandLine[1] = {0};
    LOADPARMS parms{0, commandLine, show, nullptr};
    return LoadModule(SERVERPROGRAM.c_str(), &parms);
}

// The walk starts from the owner's first sibling among the top-level windows; an open made before the
// caller has any window of its own (owner 0) starts it from any top-level window, which has the same
// first sibling.
HWND DBSERVERWINDOW(HWND owner, HINSTANCE instance) {
    const HWND start = owner != 0 ? owner : FindWindow(nullptr, nullptr);
    for (HWND w = GetWindow(start, GW_HWNDFIRST); w != 0; w = GetWindow(w, GW_HWNDNEXT))
        if (GetWindowWord(w, GWW_HINSTANCE) == instance && GetParent(w) == 0)
            return w;
    return 0;
}

// Tells every top-level window of the started server to end, so that a server whose window the search
// did not find (an owner that is no window, or a server window with a parent) does not stay behind. The
// walk starts from an idle server window, which is a top-level window whatever the owner.
static void DBENDSERVER(HWND owner, HINSTANCE instance) {
    HWND start = owner;
    if (!IsWindow(start))
        start = FindWindow(std::string(dbprotocol::SERVER_CLASS).c_str(),
                           std::string(dbprotocol::SERVER_IDLE_TITLE).c_str());
    for (HWND w = GetWindow(start, GW_HWNDFIRST); w != 0; w = GetWindow(w, GW_HWNDNEXT))
        if (GetWindowWord(w, GWW_HINSTANCE) == instance)
            PostMessage(w, WM_DESTROY, 0, 0);
}

LONG DBOPENSERVER(HWND owner, HWND* handleVar, HGLOBAL request) {
    if (DBSERVERRUNNING(request) != 0) {
        GlobalFree(request);
        return dbprotocol::ST_ALREADY_SERVED;
    }
    const HINSTANCE instance = DBSTARTSERVER();
    if (instance < 32) {
        GlobalFree(request);
        return dbprotocol::startError(instance);
    }
    *handleVar = DBSERVERWINDOW(owner, instance);
    if (*handleVar == 0) {
        // No window of the started program was found: the request goes nowhere (-1), and the program
        // is told to end so that it does not linger.
        DBENDSERVER(owner, instance);
        GlobalFree(request);
        return dbprotocol::ST_NO_SERVER;
    }
    const LONG status = DBSEND(*handleVar, request);
    if (status != 0 && IsWindow(*handleVar))
        PostMessage(*handleVar, WM_DESTROY, 0, 0);
    return status;
}

LONG XDBTOBLOCK(HGLOBAL* block, LPVOID buffer, LONG size) {
    *block = 0;
    // Only the low 16 bits count, as a signed size: 32 768 and more read negative.
    const auto bytes = static_cast<INT16>(size & 0xFFFF);
    if (bytes <= 0)
        return dbprotocol::ST_NO_MEMORY;
    const HGLOBAL h = platform::allocFilled(
        GMEM_DDESHARE | GMEM_MOVEABLE, static_cast<DWORD>(bytes),
        std::span<const std::uint8_t>(static_cast<const std::uint8_t*>(buffer), static_cast<std::size_t>(bytes)));
    if (!h)
        return BLOCKFAILURE();
    *block = h;
    return dbprotocol::OK;
}

void XDBFROMBLOCK(HGLOBAL block, LPVOID buffer, LONG size) {
    const auto bytes = static_cast<INT16>(size & 0xFFFF);
    platform::copyOutAndFree(block, std::span<std::uint8_t>(static_cast<std::uint8_t*>(buffer),
                                                            static_cast<std::size_t>(bytes > 0 ? bytes : 0)));
}

LONG XDBCALL(HWND handle, INT16 op, LPCSTR name1, LPCSTR name2, LPVOID buffer, LONG size, LPVOID keyValue,
             LONG keySize) {
    const dbprotocol::Kind& kind = dbprotocol::carries(op);
    if (!kind.dataBlock)
        return dbprotocol::ST_NO_BUFFER;
    HGLOBAL data = 0;
    if (const LONG status = XDBTOBLOCK(&data, buffer, size); status != 0)
        return status;
    HGLOBAL key = 0;
    if (kind.keyBlock) {
        if (const LONG status = XDBTOBLOCK(&key, keyValue, keySize); status != 0) {
            GlobalFree(data);
            return status;
        }
    }
    const LONG status = DBCALL(handle, op, name1, kind.name2 ? name2 : nullptr, data, key, nullptr);
    if (status == dbprotocol::ST_NO_SERVER && IsWindow(handle)) {
        // The call timed out: the buffers keep their bytes, and the server may still use the blocks.
        HELDBLOCKS.push_back({handle, data});
        if (key)
            HELDBLOCKS.push_back({handle, key});
        return status;
    }
    XDBFROMBLOCK(data, buffer, size);
    if (kind.keyBlock)
        XDBFROMBLOCK(key, keyValue, keySize);
    return status;
}
