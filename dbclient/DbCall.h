// SPDX-License-Identifier: GPL-3.0-or-later
// DBCALL: the call frame of the database client. DBCALL packs a request into a 105-byte request block
// of shared memory and hands it to the server window with one "CDBW" message; for an open it first
// finds or starts the server. XDBCALL copies the caller's buffers into shared blocks around DBCALL.
//
// Statuses made here (every other one is the server's, passed on unchanged):
//   -5  a name longer than its field (66 or 31 characters): refused, nothing sent
//   -4  a request, data or key block cannot be allocated or locked
//   -2  XDBCALL given an operation that carries no buffer (kinds 1 to 3): nothing sent
//   -1  the handle names no live server window, the message could not be delivered, or no answer came
//       within the send limit (the data and key blocks of such an XDB... call are then kept, not
//       freed, until that server answers a later call or ends: it may still be working on them);
//       also a block that cannot be had because another program keeps the session's shared memory
//       locked past its time limit
//   12  DBOPEN: a server already serves that directory and database
//   start error: low word 0xFFFD, high word LoadModule's result (2: no server program found)
#pragma once

#include "dbprotocol/Status.h"
#include "platform/core/Types.h"

#include <cstddef>
#include <cstdint>

using INT16 = std::int16_t;

// The call frame behind every DB... function: the names, block handles and, for the open, the address
// of the handle variable, each used as the operation's kind says (the others are ignored).
LONG DBCALL(HWND handle, INT16 op, LPCSTR name1, LPCSTR name2, HGLOBAL dataBlock, HGLOBAL keyBlock,
            HWND* handleVar);

// The copying frame behind every XDB... function. Each size arrives widened to 32 bits with its sign;
// only its low 16 bits count, as a signed number.
LONG XDBCALL(HWND handle, INT16 op, LPCSTR name1, LPCSTR name2, LPVOID buffer, LONG size, LPVOID keyValue,
             LONG keySize);

// Allocates and fills a request block; gives 0 or -5 / -4 (then *block is 0 and nothing is allocated).
LONG DBBUILDREQUEST(HGLOBAL* block, INT16 op, LPCSTR name1, LPCSTR name2, HGLOBAL dataBlock,
                    HGLOBAL keyBlock);

// The open procedure: finds a server already serving the database (12), or starts one, finds its
// window, writes it into the handle variable and sends it the open request.
LONG DBOPENSERVER(HWND owner, HWND* handleVar, HGLOBAL request);
// The window of a server that serves the database named in the request block, 0 when none.
HWND DBSERVERRUNNING(HGLOBAL request);
// Starts the server program hidden; gives its instance, or a start error below 32.
HINSTANCE DBSTARTSERVER();
// The first top-level window without a parent of that instance, from the owner's first window on.
HWND DBSERVERWINDOW(HWND owner, HINSTANCE instance);

// A shared block holding a copy of a buffer: 0 or -4 (then *block is 0).
LONG XDBTOBLOCK(HGLOBAL* block, LPVOID buffer, LONG size);
// Copies a block back into the buffer and frees the block. A block that cannot be locked leaves the
// buffer as it was, and is freed all the same.
void XDBFROMBLOCK(HGLOBAL block, LPVOID buffer, LONG size);

namespace dbclient {
// The program DBSTARTSERVER starts ("dbserver.exe"); tests name one that does not exist.
void setServerProgram(const char* name);
// How many data and key blocks of timed-out calls are still held for their server (see DbCall.cpp).
std::size_t heldBlocks();
} // namespace dbclient
