// SPDX-License-Identifier: GPL-3.0-or-later
// Finding windows across the session's programs: liveness, the top-level order, class and title,
// and the words every program can read of any window.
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

namespace platform::detail {

// Answers window queries from the shared table, and from this program's own records where those
// suffice. Table readers take the arena lock first and pass entries through liveWindow, which
// skips the liveness check for this program's own windows and gives nullptr for an ended owner.
// FindWindow and GetWindow walk the z-ordered list that siblings builds. The entry pointers point
// into the shared table, so they are used only while the lock is held.
arena::WindowEntry* liveWindow(Process& p, arena::Header& h, HWND wnd) {
    arena::WindowEntry* w = tables::window(h, wnd);
    if (w == nullptr) {
        return nullptr;
    }
    if (w->owner != p.instance && !aliveLocked(p, h, w->owner)) {
        return nullptr;
    }
    return w;
}

} // namespace platform::detail

BOOL IsWindow(HWND wnd) {
    if (wnd == 0) {
        return FALSE;
    }
    auto& p = detail::process();
    // Own windows are answered from the local record, without taking the lock.
    if (detail::localWindow(wnd) != nullptr) {
        return TRUE;
    }
    Locked h(*p.arena);
    return h && liveWindow(p, *h, wnd) != nullptr ? TRUE : FALSE;
}

namespace {

// The siblings of a window level (parent 0: the top-level windows of all live programs), top first.
std::vector<HWND> siblings(detail::Process& p, platform::arena::Header& h, HWND parent, bool children) {
    std::vector<std::pair<std::uint64_t, HWND>> found;
    for (auto& w : tables::windowSlots(h)) {
        // For the top-level list the parent argument is ignored, so owned windows are listed along
        // with the rest.
        if (w.used == 0 || (w.child != 0) != children || (children && w.parent != parent)) {
            continue;
        }
        found.emplace_back(w.z, w.hwnd);
    }
    // The greatest z is the topmost window; bringToTop raises a window by giving it a new z.
    std::sort(found.begin(), found.end(), [](auto& a, auto& b) { return a.first > b.first; });
    std::vector<HWND> order;
    for (auto& f : found) {
        // Liveness is tested only after the table walk: liveWindow may reap an ended program,
        // which would change the slots under the loop above.
        if (liveWindow(p, h, f.second) != nullptr) {
            order.push_back(f.second);
        }
    }
    return order;
}

} // namespace

HWND FindWindow(LPCSTR className, LPCSTR title) {
    auto& p = detail::process();
    Locked h(*p.arena);
    if (!h) {
        return 0;
    }
    for (HWND wnd : siblings(p, *h, 0, false)) {
        WindowEntry* w = tables::window(*h, wnd);
        // A null class name matches every class; names compare without regard to case.
        if (className != nullptr && !IS_INTRESOURCE(className) && strcasecmp(w->className, className) != 0) {
            continue;
        }
        if (title == nullptr) {
            return wnd;
        }
        // The local record is preferred because its title is not cut to the table's field size.
        if (const detail::LocalWindow* local = detail::localWindow(wnd)) {
            if (local->info.title == title) {
                return wnd; // this program's own window: its whole title
            }
            continue;
        }
        // The table holds titles cut to fit: a longer title cannot be told equal.
        if (std::strlen(title) < platform::arena::kTitleBytes && std::strcmp(w->title, title) == 0) {
            return wnd;
        }
    }
    return 0;
}

HWND GetWindow(HWND wnd, UINT cmd) {
    auto& p = detail::process();
    Locked h(*p.arena);
    WindowEntry* w = h ? liveWindow(p, *h, wnd) : nullptr;
    if (w == nullptr) {
        return 0;
    }
    if (cmd == GW_OWNER) {
        // The parent field serves two purposes: a child's parent, or a top-level window's owner.
        // GW_OWNER therefore gives 0 for a child.
        return w->child == 0 ? w->parent : HWND{0};
    }
    if (cmd == GW_CHILD) {
        std::vector<HWND> kids = siblings(p, *h, wnd, true);
        return kids.empty() ? HWND{0} : kids.front();
    }
    std::vector<HWND> level = siblings(p, *h, w->parent, w->child != 0);
    // The window is located in its own level, top first. In the order A, B, C, the window after B
    // is C and the one before it is A; stepping past either end gives 0.
    auto at = std::find(level.begin(), level.end(), wnd);
    switch (cmd) {
    case GW_HWNDFIRST:
        return level.empty() ? HWND{0} : level.front();
    case GW_HWNDLAST:
        return level.empty() ? HWND{0} : level.back();
    case GW_HWNDNEXT:
        return at == level.end() || at + 1 == level.end() ? HWND{0} : *(at + 1);
    case GW_HWNDPREV:
        return at == level.end() || at == level.begin() ? HWND{0} : *(at - 1);
    default:
        return 0;
    }
}

WORD GetWindowWord(HWND wnd, int index) {
    auto& p = detail::process();
    // Indexes from 0 up address the extra bytes, which only the owning program holds. Negative
    // ones name fixed fields of the table entry, so they also work for other programs' windows.
    if (index >= 0) {
        detail::LocalWindow* local = detail::localWindow(wnd);
        if (local == nullptr || static_cast<std::size_t>(index) + sizeof(WORD) > local->extra.size()) {
            return 0;
        }
        WORD v;
        std::memcpy(&v, local->extra.data() + index, sizeof v);
        return v;
    }
    Locked h(*p.arena);
    WindowEntry* w = h ? liveWindow(p, *h, wnd) : nullptr;
    if (w == nullptr) {
        return 0;
    }
    switch (index) {
    case GWW_HINSTANCE:
        return w->instance;
    case GWW_ID:
        return w->id;
    case GWW_HWNDPARENT:
        // For a top-level window this is its owner, so GetParent returns the owner too.
        return w->parent;
    default:
        return 0;
    }
}

HWND GetParent(HWND wnd) {
    return static_cast<HWND>(GetWindowWord(wnd, GWW_HWNDPARENT));
}

BOOL IsChild(HWND parent, HWND wnd) {
    // Climbs from the window through its ancestors, so a grandchild counts as well. The climb ends
    // at the first window without WS_CHILD, so an owned top-level window is no child of its owner,
    // and no window is its own child.
    for (detail::LocalWindow* w = detail::localWindow(wnd); w != nullptr && (w->info.style & WS_CHILD) != 0;
         w = detail::localWindow(w->info.parent)) {
        if (w->info.parent == parent) {
            return TRUE;
        }
    }
    return FALSE;
}

int GetClassName(HWND wnd, LPSTR buffer, int size) {
    if (buffer == nullptr || size <= 0) {
        return 0;
    }
    buffer[0] = '\0';
    auto& p = detail::process();
    Locked h(*p.arena);
    WindowEntry* w = h ? liveWindow(p, *h, wnd) : nullptr;
    if (w == nullptr) {
        return 0;
    }
    // One byte is kept for the terminator: for the class "Button" and size 5, n is min(6, 4) = 4,
    // the buffer gets "Butt" and 4 is returned.
    std::size_t n =
        std::min(strnlen(w->className, sizeof w->className - 1), static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, w->className, n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}
