// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up marks, for measuring where a program's start goes. With $ORBIS_STARTUP_TRACE naming a file,
// each mark appends one line "PID PROGRAM NANOSECONDS WHAT" to it (NANOSECONDS on the monotonic clock,
// which every process of the machine shares, so that the marks of Orbis, its server and a watcher line
// up); without the variable a mark costs one test of a flag. A mark is one write of one line to a file
// opened for appending, so marks of several processes and threads never interleave within a line.
#pragma once

namespace platform {

void startupMark(const char* what);

} // namespace platform
