// SPDX-License-Identifier: GPL-3.0-or-later
// The controls of dialogs, each a real Qt widget of its kind, driven by messages (WM_SETTEXT,
// WM_GETTEXT, LB_, CB_, BM_, EM_ ...) through its window class procedure. Internal to the window
// system.
#pragma once

#include "platform/gui/DialogTemplate.h"
#include "platform/gui/Host.h"

#include <string>

namespace platform::gui {

// The window classes of controls, registered once per program.
void registerControlClasses();
bool isControlClass(const std::string& className);
// The class that stands for a template's control kind.
const char* controlClassName(ControlKind kind);

// Makes the control's widget inside its dialog; the creation parameter is its ControlTemplate.
void createControlHost(Host& h, const WindowInfo& info);

struct ControlState {
    ControlKind kind = ControlKind::Label;
    int id = -1;
    unsigned options = 0;
    HFONT font = 0;
    bool defaultButton = false;
};

// Applies the colours a dialog procedure answered to WM_CTLCOLOR.
void applyControlColours(Host& control, COLORREF text, COLORREF background, HBRUSH brush, bool useText);
// Which WM_CTLCOLOR kind a control asks for.
UINT colourRequestKind(const Host& control);

} // namespace platform::gui
