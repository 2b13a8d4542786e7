// SPDX-License-Identifier: GPL-3.0-or-later
// Puts the window services behind the core's hooks.
#include "platform/gui/Accessibility.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Host.h"
#include "platform/gui/Loop.h"
#include "platform/gui/MessageBoxes.h"

#include <QCoreApplication>

void platform::installWindowSystem() {
    static bool installed = false;
    if (installed) {
        return;
    }
    installed = true;
    // Menu bars are the window's own, never the desktop's global one: a menu bar that is made without
    // this asks the desktop for a global one first (a round trip on the session bus), only to be
    // told to stay in the window.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    gui::installLoop();
    gui::installAccessibility();
    WindowHooks hooks;
    hooks.created = &gui::windowCreated;
    hooks.destroyed = &gui::windowDestroyed;
    hooks.textChanged = &gui::windowTextChanged;
    setWindowHooks(std::move(hooks));
    setMessageBoxImplementation(&gui::runMessageBox);
}
