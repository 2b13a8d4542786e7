// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the system's font configuration is the largest single cost of a program's first text
// (tens of files parsed before the first menu title can be measured). A program started through the
// platform's main() reads it on helper threads while its thread does other work: the configuration
// files and font caches from the very start of main(), while the toolkit starts (they need no
// toolkit), then Qt's font database from them as soon as the application object exists, while the
// program's thread reads its settings and pictures and builds its first window. The first service
// that lays out text waits for them.
#pragma once

namespace platform::gui {

// Starts reading the font configuration files and caches on a helper thread; called once by main()
// before it builds its QApplication. Qt finds them read when it asks for them.
void readFontConfigurationAhead();

// Starts filling Qt's font database on a helper thread (once the configuration read ahead, if any,
// is done): called once by main(), after the QApplication exists. Without it (tests that make their
// own QApplication) nothing is read ahead. The helper touches Qt's font database only (and a font of
// its own, measured once), which is safe from any thread; the program's windows, messages and
// handlers stay on the program's thread. It also loads Qt's image plugins at once on a second helper
// (the plugin loader keeps its own lock, and pictures may be read on any thread), so that the first
// window's menu bar, whose standard icon is the first picture Qt reads itself, does not wait for them.
void startFontWarmUp();

// Waits until the font configuration is read and the image plugins loaded (at once when no warm-up
// was started or it is over).
// Called from the program's thread before it first lays out text, and before the QApplication ends.
void finishFontWarmUp();

} // namespace platform::gui
