// SPDX-License-Identifier: GPL-3.0-or-later
// Window text: this program's windows keep their whole text and answer WM_SETTEXT / WM_GETTEXT
// through DefWindowProc; the session's window table holds a copy, cut to fit, for other programs.
#include "platform/core/Api.h"
#include "platform/core/Process.h"
#include "platform/core/Remote.h"
#include "platform/core/Tables.h"
#include "platform/core/WindowTable.h"

#include <algorithm>
#include <cstring>
#include <strings.h>
#include <utility>

using platform::arena::Locked;
using platform::arena::WindowEntry;
using platform::detail::liveWindow;
namespace detail = platform::detail;
namespace tables = platform::tables;

// Sets and reads window titles by two routes. For this program's own windows the calls become
// WM_SETTEXT and WM_GETTEXT messages, whose default handling in DefWindowProc works on the title
// in the local record. Titles of other programs' windows are read from the shared table under the
// arena lock, while SetWindowText leaves such windows alone. A null text is sent as an empty one.
void SetWindowText(HWND wnd, LPCSTR text) {
    if (detail::localWindow(wnd) != nullptr) {
        SendMessage(wnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text == nullptr ? "" : text));
    }
}

int GetWindowText(HWND wnd, LPSTR buffer, int size) {
    if (buffer == nullptr || size <= 0) {
        return 0;
    }
    buffer[0] = '\0';
    if (detail::localWindow(wnd) != nullptr) {
        // The count passed on is capped at 65535, so a size of 70000 offers the window only that
        // much of the buffer.
        return static_cast<int>(SendMessage(wnd, WM_GETTEXT, static_cast<WPARAM>(std::min(size, 0xFFFF)),
                                            reinterpret_cast<LPARAM>(buffer)));
    }
    auto& p = detail::process();
    Locked h(*p.arena);
    WindowEntry* w = h ? liveWindow(p, *h, wnd) : nullptr;
    if (w == nullptr) {
        return 0;
    }
    std::size_t n = std::min(strnlen(w->title, sizeof w->title - 1), static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, w->title, n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

int GetWindowTextLength(HWND wnd) {
    if (detail::LocalWindow* local = detail::localWindow(wnd)) {
        return static_cast<int>(local->info.title.size());
    }
    char title[platform::arena::kTitleBytes];
    // For another program's window this is the length of the table's copy, which can be shorter
    // than the real title.
    return GetWindowText(wnd, title, sizeof title);
}

LRESULT DefWindowProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_CLOSE:
        DestroyWindow(wnd);
        return 0;
    case WM_SETTEXT: {
        detail::LocalWindow* local = detail::localWindow(wnd);
        if (local == nullptr) {
            return FALSE;
        }
        const char* text = reinterpret_cast<const char*>(lParam);
        // The full title changes first and the table copy is made from it. If the lock fails or
        // there is no entry, the title still changes and the result is still TRUE.
        local->info.title = text == nullptr ? "" : text;
        {
            auto& p = detail::process();
            Locked h(*p.arena);
            if (WindowEntry* w = h ? tables::window(*h, wnd) : nullptr) {
                tables::copyField(w->title, sizeof w->title, local->info.title.c_str());
            }
        }
        // The lock was released with the block above, so the hook runs without it.
        auto& hooks = detail::process().windowHooks;
        if (hooks.textChanged) {
            hooks.textChanged(wnd);
        }
        return TRUE;
    }
    case WM_GETTEXT: {
        detail::LocalWindow* local = detail::localWindow(wnd);
        char* buffer = reinterpret_cast<char*>(lParam);
        if (local == nullptr || buffer == nullptr || wParam == 0) {
            return 0;
        }
        // The zero count was refused above, so wParam - 1 cannot wrap. For the title "Editor" and
        // a count of 4, "Edi" and a terminator are written and 3 is returned.
        std::size_t n = std::min(local->info.title.size(), static_cast<std::size_t>(wParam - 1));
        std::memcpy(buffer, local->info.title.data(), n);
        buffer[n] = '\0';
        return static_cast<LRESULT>(n);
    }
    default:
        return 0;
    }
}
