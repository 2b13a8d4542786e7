// SPDX-License-Identifier: GPL-3.0-or-later
// Messages to and from other programs of the session, and their liveness, over the per-program
// message sockets.
#pragma once

#include "platform/core/Process.h"

#include <optional>
#include <string>

namespace platform::detail {

// Opens this program's message socket (before it enters the program table, so that every program
// listed there can be reached). Gives its file name inside the session directory.
std::string openChannel(Process& p);
void closeChannel(Process& p);
// Tells the channel the instance this program joined as (its connections introduce it by that).
void setChannelInstance(Process& p);

// A send to a window of another program, carrying the end of its time limit (sendTimeoutMs() from now);
// nullopt when the program is gone, ends meanwhile or does not answer within sendMarginMs() past it.
std::optional<LRESULT> sendRemote(Process& p, HINSTANCE owner, HWND wnd, UINT msg, WPARAM wParam,
                                  LPARAM lParam);
bool postRemote(Process& p, HINSTANCE owner, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Whether the program is running, judged by its socket: a refused or missing socket, or a connection
// that closed, means it may have ended, which its process (pid and start time) then confirms. Call with
// the arena lock held; an ended program is reaped.
bool aliveLocked(Process& p, arena::Header& h, HINSTANCE instance);

// Judges every other program of the session and reaps those that have ended (their windows, blocks
// and entries go). For when a table or the heap is full. Call with the arena lock held.
void sweepEnded(Process& p, arena::Header& h);

// Reads what arrived without blocking: sent messages run at once, posted ones join the queue, ended
// peers fire their watchers.
void serveIncoming(Process& p);
// Waits until a descriptor of the channel is readable or timeoutMs passes (-1 no limit), through the
// GUI's wait when it has one.
void waitIncoming(Process& p, int timeoutMs);

} // namespace platform::detail
