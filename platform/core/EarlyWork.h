// SPDX-License-Identifier: GPL-3.0-or-later
// The part of a program's start that needs neither the window system nor a window of its own
// (starting another program, messages to it, files), run on a helper thread while the GUI toolkit
// starts on the program's thread: the toolkit's start (the display connection, the platform plugin,
// the fonts) and that work then take the time of the longer of the two instead of their sum.
//
// The hand-over. From startEarlyWork to finishEarlyWork the helper has the core to itself: the
// program's thread builds the toolkit's application object meanwhile, which calls no service of the
// core, and calls none itself until finishEarlyWork has returned. So this program's own state of the
// core (its session membership, its message channel with its connections and frames, the watched
// programs, the posted queue, the started programs to reap) is only ever used by one thread at a time,
// the thread's start and its join ordering the helper's work before all that follows; the session's
// shared tables (handles, global memory blocks, windows, programs, registered messages) are taken
// under the session lock as by any program. The window system is not installed while the helper
// runs, so its sends and waits use the core's own waiting, never the toolkit's loop.
//
// A message box that the early work asks for is not shown from the helper: it is held, with its text,
// caption, owner and flags, and answered IDOK; the program shows the held boxes from its own thread at
// the step of its start where they belong (showHeldMessageBoxes).
#pragma once

#include "platform/core/Types.h"

#include <string>

namespace platform {

using EarlyWork = void (*)(HINSTANCE instance, HINSTANCE previous);

// The program's early work, set before main() runs (from a static initialiser of the program's code).
void setEarlyWork(EarlyWork work);

// Runs the early work on a helper thread, given this program's instance and the previous instance
// (the session must be joined). Nothing when no work is set or it has run already in this process.
void startEarlyWork(HINSTANCE previous);

// Waits until the early work has ended; at once when none is running. An exception that ended the
// work is thrown again here, on the program's thread.
void finishEarlyWork();

// Whether the early work ran in this process (started, and finished or not).
bool earlyWorkStarted();

// Shows, from the calling thread and in the order they were asked for, the message boxes held from the
// early work, and forgets them. Gives how many were shown.
int showHeldMessageBoxes();

namespace detail {
// Called by MessageBox: on the early work's thread the box is held and true is given.
bool holdEarlyMessageBox(HWND owner, const std::string& text, const std::string& caption, UINT flags);
} // namespace detail

} // namespace platform
