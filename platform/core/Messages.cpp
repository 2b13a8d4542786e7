// SPDX-License-Identifier: GPL-3.0-or-later
// The message queue of this program and the sending of messages. Within the program a send calls the
// window procedure at once and a post joins the queue; to another program's window both travel over
// its message socket. GetMessage takes, in this order: messages sent by other programs (run at once,
// never returned), posted messages, the quit request, then input, paint and timer messages of the GUI
// half; otherwise it waits.
#include "platform/core/Api.h"
#include "platform/core/Process.h"
#include "platform/core/Remote.h"
#include "platform/core/Tables.h"

#include <cstdlib>
#include <ctime>

using platform::arena::Locked;
namespace detail = platform::detail;
namespace tables = platform::tables;

namespace {

DWORD tickCount() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<DWORD>(ts.tv_sec * 1000 + ts.tv_nsec / 1000000);
}

bool matches(const MSG& m, HWND filter, UINT first, UINT last) {
    if (filter != 0 && m.hwnd != filter && IsChild(filter, m.hwnd) == FALSE) {
        return false;
    }
    if (first == 0 && last == 0) {
        return true;
    }
    return m.message >= first && m.message <= last;
}

// The program that owns a window, 0 when the handle names no window.
HINSTANCE ownerOf(detail::Process& p, HWND wnd) {
    Locked h(*p.arena);
    platform::arena::WindowEntry* w = h ? tables::window(*h, wnd) : nullptr;
    return w == nullptr ? HINSTANCE{0} : w->owner;
}

LRESULT callLocal(detail::Process& p, detail::LocalWindow& w, HWND wnd, UINT msg, WPARAM wParam,
                  LPARAM lParam, HINSTANCE sender) {
    HINSTANCE outer = p.sender;
    const std::int64_t outerDeadline = p.sendDeadlineNs;
    p.sender = sender;
    p.sendDeadlineNs = 0; // a call within the program waits as long as it takes
    LRESULT result = w.proc(wnd, msg, wParam, lParam);
    p.sender = outer;
    p.sendDeadlineNs = outerDeadline;
    return result;
}

// One pass over the queue without waiting: fills msg and gives true when a message is there.
bool takeMessage(detail::Process& p, MSG& msg, HWND filter, UINT first, UINT last, bool remove) {
    detail::serveIncoming(p);
    for (auto it = p.posted.begin(); it != p.posted.end(); ++it) {
        if (matches(*it, filter, first, last)) {
            msg = *it;
            if (remove) {
                p.posted.erase(it);
            }
            return true;
        }
    }
    if (p.quitPending) {
        msg = MSG{0, WM_QUIT, static_cast<WPARAM>(p.quitCode), 0, tickCount(), {0, 0}};
        if (remove) {
            p.quitPending = false;
        }
        return true;
    }
    if (p.loop.nextSynthetic && p.loop.nextSynthetic(msg, filter, remove)) {
        return true;
    }
    return false;
}

} // namespace

UINT RegisterWindowMessage(LPCSTR name) {
    auto& p = detail::process();
    Locked h(*p.arena);
    return h ? tables::atom(*h, name) : 0;
}

BOOL PostMessage(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto& p = detail::process();
    if (wnd == 0 || detail::localWindow(wnd) != nullptr) {
        p.posted.push_back(MSG{wnd, msg, wParam, lParam, tickCount(), {0, 0}});
        if (p.loop.wake) {
            p.loop.wake();
        }
        return TRUE;
    }
    HINSTANCE owner = ownerOf(p, wnd);
    if (owner == 0 || owner == p.instance) {
        return FALSE;
    }
    return detail::postRemote(p, owner, wnd, msg, wParam, lParam) ? TRUE : FALSE;
}

namespace platform {

int sendTimeoutMs() {
    const char* text = std::getenv("ORBIS_SEND_TIMEOUT_MS");
    if (text != nullptr) {
        char* end = nullptr;
        long v = std::strtol(text, &end, 10);
        if (end != text && *end == '\0' && v > 0 && v <= 3600000) {
            return static_cast<int>(v);
        }
    }
    return 5000;
}

int sendMarginMs() {
    const char* text = std::getenv("ORBIS_SEND_MARGIN_MS");
    if (text != nullptr) {
        char* end = nullptr;
        long v = std::strtol(text, &end, 10);
        if (end != text && *end == '\0' && v >= 0 && v <= 3600000) {
            return static_cast<int>(v);
        }
    }
    return 2000;
}

std::optional<std::int64_t> sendDeadlineNs() {
    const detail::Process* p = detail::joined();
    if (p == nullptr || p->sendDeadlineNs == 0) {
        return std::nullopt;
    }
    return p->sendDeadlineNs;
}

std::optional<LRESULT> trySendMessage(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto& p = detail::process();
    if (detail::LocalWindow* w = detail::localWindow(wnd)) {
        return callLocal(p, *w, wnd, msg, wParam, lParam, p.instance);
    }
    HINSTANCE owner = ownerOf(p, wnd);
    if (owner == 0 || owner == p.instance) {
        return std::nullopt;
    }
    return detail::sendRemote(p, owner, wnd, msg, wParam, lParam);
}

void serveIncoming() {
    detail::serveIncoming(detail::process());
}

} // namespace platform

LRESULT SendMessage(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return platform::trySendMessage(wnd, msg, wParam, lParam).value_or(0);
}

BOOL GetMessage(LPMSG msg, HWND wnd, UINT first, UINT last) {
    auto& p = detail::process();
    detail::signalFirstWait(p);
    MSG m{};
    while (!takeMessage(p, m, wnd, first, last, true)) {
        int timeout = p.loop.nextTimerDueMs ? p.loop.nextTimerDueMs() : -1;
        detail::waitIncoming(p, timeout);
    }
    if (msg != nullptr) {
        *msg = m;
    }
    return m.message == WM_QUIT ? FALSE : TRUE;
}

BOOL PeekMessage(LPMSG msg, HWND wnd, UINT first, UINT last, UINT removeFlags) {
    auto& p = detail::process();
    MSG m{};
    if (!takeMessage(p, m, wnd, first, last, (removeFlags & PM_REMOVE) != 0)) {
        return FALSE;
    }
    if (msg != nullptr) {
        *msg = m;
    }
    return TRUE;
}

BOOL TranslateMessage(const MSG* msg) {
    auto& p = detail::process();
    if (msg == nullptr || !p.loop.translate) {
        return FALSE;
    }
    return p.loop.translate(*msg) ? TRUE : FALSE;
}

LRESULT DispatchMessage(const MSG* msg) {
    if (msg == nullptr) {
        return 0;
    }
    auto& p = detail::process();
    detail::LocalWindow* w = detail::localWindow(msg->hwnd);
    if (w == nullptr) {
        return 0;
    }
    return callLocal(p, *w, msg->hwnd, msg->message, msg->wParam, msg->lParam, 0);
}

void PostQuitMessage(int exitCode) {
    auto& p = detail::process();
    p.quitPending = true;
    p.quitCode = exitCode;
    if (p.loop.wake) {
        p.loop.wake();
    }
}
