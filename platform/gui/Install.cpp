// SPDX-License-Identifier: GPL-3.0-or-later
// Puts the window services behind the core's hooks.
#include "platform/gui/Accessibility.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Host.h"
#include "platform/gui/Loop.h"
#include "platform/gui/MessageBoxes.h"

void platform::installWindowSystem() {
    static bool installed = false;
    if (installed) {
        return;
    }
    installed = true;
    gui::installLoop();
    gui::installAccessibility();
    WindowHooks hooks;
    hooks.created = &gui::windowCreated;
    hooks.destroyed = &gui::windowDestroyed;
    hooks.textChanged = &gui::windowTextChanged;
    setWindowHooks(std::move(hooks));
    setMessageBoxImplementation(&gui::runMessageBox);
}
