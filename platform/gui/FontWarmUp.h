// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the system's font configuration is the largest single cost of a program's first text
// (tens of files parsed before the first menu title can be measured). A program started through the
// platform's main() reads it on a helper thread from the moment its first top-level window exists,
// while the program's one thread opens its files, starts its server and fills its tables; the first
// service that lays out text waits for it. Started any earlier, the helper would compete with the
// building of that first window (pictures decoded, menus and surfaces made) and gain nothing.
#pragma once

namespace platform::gui {

// Lets this process read its font configuration ahead: called once by main(), after the QApplication
// exists. Without it (tests that make their own QApplication) nothing is read ahead. It also loads
// Qt's image plugins at once on a second helper (the plugin loader keeps its own lock, and pictures may
// be read on any thread), so that the first window's menu bar, whose standard icon is the first
// picture Qt reads itself, does not wait for them.
void armFontWarmUp();

// Starts reading the font configuration on the helper thread when armed and not started yet. The
// helper touches Qt's font database only (and a font of its own, measured once), which is safe from
// any thread; the program's windows, messages and handlers stay on the program's one thread.
void startFontWarmUp();

// Waits until the font configuration is read and the image plugins loaded (at once when no warm-up
// was started or it is over).
// Called from the program's thread before it first lays out text, and before the QApplication ends.
void finishFontWarmUp();

} // namespace platform::gui
