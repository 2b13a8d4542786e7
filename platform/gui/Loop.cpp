// SPDX-License-Identifier: GPL-3.0-or-later
// The one loop. While the core's queue is empty GetMessage waits here, running Qt's events and
// watching the core's descriptors; then it takes, in this order, input (mouse messages made from Qt's
// events), WM_PAINT for a visible window with an invalid area, and WM_TIMER for a timer that is due.
#include "platform/gui/Loop.h"

#include "platform/gui/Dialogs.h"
#include "platform/gui/FrameHints.h"
#include "platform/gui/Host.h"
#include "platform/gui/Menus.h"
#include "platform/gui/ModalStack.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QKeyEvent>
#include <QSocketNotifier>
#include <QTimer>

#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <vector>

namespace platform::gui {
namespace {

using Clock = std::chrono::steady_clock;

struct Timer {
    HWND wnd = 0;
    UINT id = 0;
    std::chrono::milliseconds period{0};
    Clock::time_point due;
    FARPROC proc = nullptr;
};

struct LoopState {
    std::deque<MSG> input;
    std::vector<Timer> timers;
    std::map<int, std::unique_ptr<QSocketNotifier>> notifiers;
};

LoopState& state() {
    static LoopState s;
    return s;
}

bool matches(const MSG& msg, HWND filter) {
    return filter == 0 || msg.hwnd == filter || IsChild(filter, msg.hwnd);
}

DWORD tickCount() {
    return static_cast<DWORD>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count());
}

// Keeps one notifier per descriptor the core asked to watch; a readable one ends the wait.
void watchDescriptors(std::span<const int> fds) {
    auto& notifiers = state().notifiers;
    std::map<int, std::unique_ptr<QSocketNotifier>> kept;
    for (int fd : fds) {
        auto it = notifiers.find(fd);
        if (it != notifiers.end()) {
            kept[fd] = std::move(it->second);
            kept[fd]->setEnabled(true);
            continue;
        }
        // Its activation is an event like any other: it ends the batch of events the wait runs.
        kept[fd] = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    }
    notifiers = std::move(kept);
}

void wait(std::span<const int> fds, int timeoutMs) {
    watchDescriptors(fds);
    QTimer timeout; // its expiry is an event that ends the wait
    timeout.setSingleShot(true);
    if (timeoutMs >= 0) {
        timeout.start(timeoutMs);
    }
    // One batch of Qt's events; the core asks again for what they produced and waits again if
    // nothing arrived. Notifiers stay disabled between waits so that a readable descriptor does not
    // fire while the core itself reads it.
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (dispatcher != nullptr) {
        dispatcher->processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents();
    }
    for (auto& [fd, notifier] : state().notifiers) {
        notifier->setEnabled(false);
    }
}

bool nextInput(MSG& out, HWND filter, bool remove) {
    auto& input = state().input;
    for (auto it = input.begin(); it != input.end();) {
        // Input that waited while a modal dialog opened over its window goes nowhere, as input to a
        // blocked window does.
        Host* top = it->hwnd != 0 ? topHost(it->hwnd) : nullptr;
        if (top != nullptr && top->blocked()) {
            it = remove ? input.erase(it) : std::next(it);
            continue;
        }
        if (!matches(*it, filter)) {
            ++it;
            continue;
        }
        out = *it;
        if (remove) {
            input.erase(it);
        }
        return true;
    }
    return false;
}

bool nextPaint(MSG& out, HWND filter) {
    for (HWND wnd : ownWindows()) {
        Host* h = host(wnd);
        if (h != nullptr && !h->invalid.isEmpty() && (filter == 0 || wnd == filter || IsChild(filter, wnd)) &&
            IsWindowVisible(wnd)) {
            out = MSG{};
            out.hwnd = wnd;
            out.message = WM_PAINT;
            out.time = tickCount();
            return true;
        }
    }
    return false;
}

bool nextTimer(MSG& out, HWND filter, bool remove) {
    auto now = Clock::now();
    for (Timer& t : state().timers) {
        if (t.due <= now && (filter == 0 || t.wnd == filter)) {
            out = MSG{};
            out.hwnd = t.wnd;
            out.message = WM_TIMER;
            out.wParam = static_cast<WPARAM>(t.id);
            out.lParam = reinterpret_cast<LPARAM>(t.proc);
            out.time = tickCount();
            if (remove) {
                t.due = now + t.period; // one WM_TIMER however long the program was busy
            }
            return true;
        }
    }
    return false;
}

bool nextSynthetic(MSG& out, HWND filter, bool remove) {
    return nextInput(out, filter, remove) || nextPaint(out, filter) || nextTimer(out, filter, remove);
}

int nextTimerDueMs() {
    if (state().timers.empty()) {
        return -1;
    }
    auto now = Clock::now();
    auto soonest = state().timers.front().due;
    for (const Timer& t : state().timers) {
        soonest = std::min(soonest, t.due);
    }
    if (soonest <= now) {
        return 0;
    }
    return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(soonest - now).count());
}

bool isInputEvent(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        return true;
    default:
        return false;
    }
}

// What happens to a window of the program beyond input: its frame boxes reach the window manager
// each time it is shown; the activation of a window that a modal dialog blocks goes on to the
// dialog; a minimise while a modal dialog is up is undone.
bool windowEvent(QWidget* widget, QEvent* event) {
    switch (event->type()) {
    case QEvent::Show:
        applyFrameBoxes(widget);
        return false;
    case QEvent::WindowActivate:
        if (Host* h = hostOfWidget(widget); h != nullptr && h->blocked() && anyModalUp()) {
            QTimer::singleShot(0, widget, &activateInnermostModal);
        }
        return false;
    case QEvent::WindowStateChange:
        if (widget->isMinimized() && anyModalUp()) {
            QTimer::singleShot(0, widget, &restoreMinimised);
        }
        return false;
    default:
        return false;
    }
}

// Sees every event of the program first: input to a window whose modal dialog or box is up goes
// nowhere (its menu bar included) but a click there activates the dialog; F10 and a lone Alt put a
// window's keyboard in its menu bar; keys in a dialog follow the dialog keyboard rules.
class InputFilter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!watched->isWidgetType()) {
            return false;
        }
        auto* widget = static_cast<QWidget*>(watched);
        if (!isInputEvent(event->type())) {
            return widget->isWindow() && windowEvent(widget, event);
        }
        Host* h = hostOfWidget(widget->window());
        if (h == nullptr) {
            return false;
        }
        if (h->blocked()) {
            if (event->type() == QEvent::MouseButtonPress) {
                activateInnermostModal();
            }
            return true;
        }
        if (h->kind == HostKind::TopLevel && menuKey(*h, widget, event)) {
            return true;
        }
        if (event->type() == QEvent::KeyPress && h->kind == HostKind::Dialog) {
            return dialogKey(*h, widget, static_cast<QKeyEvent*>(event));
        }
        return false;
    }
};

} // namespace

void installLoop() {
    static bool installed = false;
    if (installed) {
        return;
    }
    installed = true;
    LoopHooks hooks;
    hooks.wait = &wait;
    hooks.nextSynthetic = &nextSynthetic;
    hooks.nextTimerDueMs = &nextTimerDueMs;
    hooks.wake = [] {
        if (QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance()) {
            d->wakeUp();
        }
    };
    setLoopHooks(std::move(hooks));
    qApp->installEventFilter(new InputFilter);
}

void queueInput(const MSG& in) {
    MSG msg = in;
    msg.time = tickCount();
    auto& input = state().input;
    if (msg.message == WM_MOUSEMOVE && !input.empty() && input.back().message == WM_MOUSEMOVE &&
        input.back().hwnd == msg.hwnd) {
        input.back() = msg;
    } else {
        input.push_back(msg);
    }
}

void wakeLoop() {
    // A message of no window that the modal loops pass over: GetMessage returns, and the loop looks
    // again at whether it has ended.
    MSG nothing{};
    nothing.message = WM_NULL;
    state().input.push_back(nothing);
    if (QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance()) {
        d->wakeUp();
    }
}

void forgetTimers(HWND wnd) {
    std::erase_if(state().timers, [wnd](const Timer& t) { return t.wnd == wnd; });
    std::erase_if(state().input, [wnd](const MSG& m) { return m.hwnd == wnd && wnd != 0; });
}

} // namespace platform::gui

using namespace platform::gui;

UINT SetTimer(HWND wnd, UINT id, UINT elapse, FARPROC proc) {
    if (wnd != 0 && host(wnd) == nullptr) {
        return 0;
    }
    auto period = std::chrono::milliseconds(std::max<UINT>(elapse, 1));
    auto& timers = state().timers;
    for (Timer& t : timers) {
        if (t.wnd == wnd && t.id == id) {
            t.period = period;
            t.due = Clock::now() + period;
            t.proc = proc;
            return id == 0 ? 1 : id;
        }
    }
    timers.push_back(Timer{wnd, id, period, Clock::now() + period, proc});
    return id == 0 ? 1 : id;
}

BOOL KillTimer(HWND wnd, UINT id) {
    auto& timers = state().timers;
    auto before = timers.size();
    std::erase_if(timers, [&](const Timer& t) { return t.wnd == wnd && t.id == id; });
    return timers.size() != before ? TRUE : FALSE;
}
