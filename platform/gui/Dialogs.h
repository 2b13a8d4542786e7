// SPDX-License-Identifier: GPL-3.0-or-later
// Modal dialogs from templates, run by loops of ours that pump the one queue. Internal to the window
// system.
#pragma once

#include "platform/gui/DialogTemplate.h"
#include "platform/gui/Host.h"

#include <QFont>
#include <QSize>
#include <string>
#include <vector>

class QKeyEvent;

namespace platform::gui {

struct DialogState {
    const DialogTemplate* tpl = nullptr;
    DLGPROC proc = nullptr;
    HWND owner = 0;
    QFont font;
    QSize baseUnits; // the template font's average character width and height
    bool ended = false;
    bool ownerBlocked = false;
    int result = 0;
};

bool isDialogClass(const std::string& className);
// The dialog's controls in template order.
std::vector<HWND> controlsInOrder(HWND dialog);
void registerDialogClass();
// Makes the dialog's window; the creation parameter is its DialogState.
void createDialogHost(Host& h, const WindowInfo& info);
// The dialog window goes away while (or after) its loop runs.
void dialogDestroyed(Host& h);
// Enter, Escape and the rest of the dialog keyboard rules; true when the key was used.
bool dialogKey(Host& dialog, QWidget* receiver, QKeyEvent* event);

// Runs a loop of ours until `ended` says so. Gives false when a quit message ended it (the quit stays
// queued for the outer loops).
template <class Ended> bool runModalLoop(Ended ended);
bool pumpOnce(); // one message: false when it was the quit message (queued again)

} // namespace platform::gui

template <class Ended> bool platform::gui::runModalLoop(Ended ended) {
    while (!ended()) {
        if (!pumpOnce()) {
            return false;
        }
    }
    return true;
}
