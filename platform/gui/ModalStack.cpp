// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gui/ModalStack.h"

#include "platform/gui/Host.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace platform::gui {
namespace {

// Keeps the open modal windows in one static list, in opening order, as guarded pointers that turn
// null when their widget is destroyed. Look-ups clear such dead entries first, and the innermost
// window is the last one still visible. Restoring minimised windows ends by activating that
// innermost one.
std::vector<QPointer<QWidget>>& stack() {
    static std::vector<QPointer<QWidget>> open;
    return open;
}

void dropGone() {
    std::erase_if(stack(), [](const QPointer<QWidget>& w) { return w.isNull(); });
}

QWidget* innermost() {
    dropGone();
    for (auto it = stack().rbegin(); it != stack().rend(); ++it) {
        if ((*it)->isVisible()) {
            return it->data();
        }
    }
    return nullptr;
}

} // namespace

void modalOpened(QWidget* window) {
    if (window != nullptr) {
        stack().emplace_back(window);
    }
}

void modalClosed(QWidget* window) {
    // The caller may pass null because the box was destroyed along with its owner, so dead entries
    // are dropped here as well as the named window.
    std::erase_if(stack(), [window](const QPointer<QWidget>& w) { return w.isNull() || w.data() == window; });
}

bool anyModalUp() {
    return innermost() != nullptr;
}

bool isModalWindow(const QWidget* window) {
    dropGone();
    return std::any_of(stack().begin(), stack().end(),
                       [window](const QPointer<QWidget>& w) { return w.data() == window; });
}

void activateInnermostModal() {
    QWidget* window = innermost();
    if (window == nullptr) {
        return;
    }
    if (window->isMinimized()) {
        window->showNormal();
    }
    raiseWindow(window);
    window->activateWindow();
    // A window that has never had a focused child would take the activation but leave the keys
    // nowhere useful, so the next widget in its focus chain gets them.
    if (window->focusWidget() == nullptr) {
        window->nextInFocusChain()->setFocus(Qt::ActiveWindowFocusReason);
    }
}

void restoreMinimised() {
    std::vector<QWidget*> windows;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        Host* h = hostOfWidget(w);
        bool ours = (h != nullptr && h->topWidget() == w && h->blocked()) || isModalWindow(w);
        if (ours && w->isVisible() && w->isMinimized()) {
            windows.push_back(w);
        }
    }
    // Blocked windows first, so that the modal window comes back above them.
    std::stable_partition(windows.begin(), windows.end(), [](QWidget* w) { return !isModalWindow(w); });
    for (QWidget* w : windows) {
        w->showNormal();
    }
    activateInnermostModal();
}

void showFocusMark(QWidget* window) {
    if (window != nullptr) {
        window->setAttribute(Qt::WA_KeyboardFocusChange);
        // Setting the attribute repaints nothing by itself, so the focused widget is asked to draw
        // itself again with its mark.
        if (QWidget* focus = window->focusWidget()) {
            focus->update();
        }
    }
}

} // namespace platform::gui
