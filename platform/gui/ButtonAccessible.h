// SPDX-License-Identifier: GPL-3.0-or-later
// What screen readers are told of a button, and what their action on it does. Internal to the
// window system.
#pragma once

class QAbstractButton;
class QAccessibleInterface;

namespace platform::gui {

// A push button, radio button or check box as a screen reader sees it: its role by what the button
// is (a radio button that the dialog checks itself is still a radio button, not a check box), its
// checked state, and one action, a click, that does just what a click of the mouse does: the button
// reports to its dialog at once, and not at all while a modal dialog or box over its window blocks
// the mouse there.
QAccessibleInterface* buttonAccessible(QAbstractButton* button);

} // namespace platform::gui
