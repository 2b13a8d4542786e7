// SPDX-License-Identifier: GPL-3.0-or-later
// What each top-level window asks the window manager for: the boxes and functions of its frame, as
// the Motif hints carry them (decorations and functions both), so that a window manager that follows
// the hints draws exactly the boxes the window's style names. Internal to the window system.
#pragma once

class QWidget;

namespace platform::gui {

struct FrameBoxes {
    bool systemMenu = false; // the close box and the window menu
    bool minimize = false;
    bool maximize = false;
    bool sizable = false; // a sizing border
};

// Keeps the boxes with the window; they are written to its native window each time it is shown.
void setFrameBoxes(QWidget* window, FrameBoxes boxes);
// Writes the kept boxes to the window's native window (X11 only; elsewhere nothing).
void applyFrameBoxes(QWidget* window);

// The Motif hints' words for the boxes: flags, functions and decorations.
struct MotifHints {
    unsigned flags = 0;
    unsigned functions = 0;
    unsigned decorations = 0;
};
MotifHints motifHintsOf(FrameBoxes boxes);

} // namespace platform::gui
