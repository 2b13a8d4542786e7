// Reading the system's font configuration is the largest single cost of a program's first text
// (tens of files parsed before the first menu title can be measured). The program start reads it on
// a helper thread while the program's one thread loads pictures, starts the server and fills its
// tables; the first service that lays out text waits for it.
#pragma once

namespace platform::gui {

// Starts reading the font configuration on a helper thread; once per process, after the QApplication
// exists. The helper touches Qt's font database only, whose functions are safe from any thread; the
// program's windows, messages and handlers stay on the program's one thread.
void startFontWarmUp();

// Waits until the font configuration is read (at once when no warm-up was started or it is over).
// Called from the program's thread before it first lays out text, and before the QApplication ends.
void finishFontWarmUp();

} // namespace platform::gui
