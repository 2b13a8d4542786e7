// SPDX-License-Identifier: GPL-3.0-or-later
// The modal dialogs and message boxes that are up, innermost last, and what the window system does
// for them beyond blocking input: a click on a window they block, or its activation, hands the
// activation and the keyboard to the innermost one; a minimise of any of them, or of a window they
// block, is undone (a window manager may minimise a dialog's whole family at once, leaving nothing
// on the screen to bring it back). Internal to the window system.
#pragma once

class QWidget;

namespace platform::gui {

void modalOpened(QWidget* window);
void modalClosed(QWidget* window);
bool anyModalUp();
bool isModalWindow(const QWidget* window);

// Raises the innermost modal window and gives it the activation and the keyboard focus.
void activateInnermostModal();
// Shows again, as they were, the modal windows and the windows they block that are minimised.
void restoreMinimised();

// Marks a dialog's or box's focus as keyboard focus, so that its focused button shows its focus mark
// from the start, as the dialog manager's buttons do.
void showFocusMark(QWidget* window);

} // namespace platform::gui
