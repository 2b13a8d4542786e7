// SPDX-License-Identifier: GPL-3.0-or-later
// The accessibility of the program's windows (see Accessibility.cpp). Internal to the window system.
#pragma once

namespace platform::gui {

// Makes the program's windows report their roles (frame, dialog, canvas) to screen readers.
void installAccessibility();

} // namespace platform::gui
