// SPDX-License-Identifier: GPL-3.0-or-later
// Window classes (this program's own) and windows. Every window is listed in the session's window
// table, so that other programs can find it, ask its instance, id and parent, and send to it; its
// procedure and extra bytes stay in the program that made it.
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

namespace {

// Registers window classes and carries windows from creation to destruction. CreateWindow looks up
// a class that RegisterClass stored, claims a slot in the shared table, fills the local record
// under the slot's handle, then calls the created hook and sends WM_CREATE. DestroyWindow takes
// both records away again through destroyTree. The arena lock covers only the table work and is
// not held while hooks or messages run. nameOf gives owned text for a name: empty for null, and
// "#12" for the resource number 12.
std::string nameOf(LPCSTR name) {
    if (name == nullptr) {
        return {};
    }
    if (IS_INTRESOURCE(name)) {
        return "#" + std::to_string(reinterpret_cast<std::uintptr_t>(name));
    }
    return name;
}

} // namespace

ATOM RegisterClass(const WNDCLASS* wc) {
    // The name must leave room for its terminator in the table's class field, since other programs
    // compare against that copy.
    if (wc == nullptr || wc->lpfnWndProc == nullptr || wc->lpszClassName == nullptr ||
        IS_INTRESOURCE(wc->lpszClassName) || *wc->lpszClassName == '\0' ||
        std::strlen(wc->lpszClassName) >= platform::arena::kClassNameBytes) {
        return 0;
    }
    auto& p = detail::process();
    std::string name = wc->lpszClassName;
    // A second registration under the same name fails and leaves the first in place.
    if (p.classes.contains(name)) {
        return 0;
    }
    detail::LocalClass& c = p.classes[name];
    c.wc = *wc;
    c.name = name;
    c.menuName = nameOf(wc->lpszMenuName);
    // The copied structure still points at the caller's strings. It is pointed at the entry's own
    // copies instead, so the caller may free or reuse its buffers; a numeric menu name is no
    // string and stays as it is.
    c.wc.lpszClassName = c.name.c_str();
    if (wc->lpszMenuName != nullptr && !IS_INTRESOURCE(wc->lpszMenuName)) {
        c.wc.lpszMenuName = c.menuName.c_str();
    }
    Locked h(*p.arena);
    if (!h) {
        // Without the lock no atom can be made, so the entry is taken back and a later attempt can
        // register the name.
        p.classes.erase(name);
        return 0;
    }
    return static_cast<ATOM>(tables::atom(*h, name.c_str()));
}

HWND CreateWindow(LPCSTR className, LPCSTR title, DWORD style, int x, int y, int width, int height,
                  HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    auto& p = detail::process();
    if (className == nullptr || IS_INTRESOURCE(className)) {
        return 0;
    }
    auto cls = p.classes.find(className);
    if (cls == p.classes.end()) {
        return 0;
    }
    const bool child = (style & WS_CHILD) != 0;
    if (child && detail::localWindow(parent) == nullptr) {
        return 0; // a child window lives in its parent's program
    }
    HWND wnd = 0;
    {
        Locked h(*p.arena);
        if (!h || (parent != 0 && liveWindow(p, *h, parent) == nullptr)) {
            return 0;
        }
        WindowEntry* w = tables::newWindow(*h, p.instance);
        if (w == nullptr) {
            // The window table is full: windows of programs that crashed may be holding it.
            detail::sweepEnded(p, *h);
            w = tables::newWindow(*h, p.instance);
        }
        if (w == nullptr) {
            return 0;
        }
        w->child = child ? 1 : 0;
        w->parent = parent;
        w->instance = instance != 0 ? instance : p.instance;
        // The menu argument is the control id for a child and a menu for a top-level window. A
        // child therefore gets no menu, and a top-level window gets id 0.
        w->id = child ? static_cast<WORD>(menu) : WORD{0};
        w->style = style;
        tables::copyField(w->className, sizeof w->className, cls->second.name.c_str());
        tables::copyField(w->title, sizeof w->title, title);
        wnd = w->hwnd;
    }
    // This record must exist before any message is sent, since localWindow, and with it the
    // procedure, is found through it.
    detail::LocalWindow& local = p.windows[wnd];
    local.proc = cls->second.wc.lpfnWndProc;
    // The block starts as zeros, and its size is the limit that the extra-byte accessors check. A
    // negative cbWndExtra counts as 0.
    local.extra.assign(static_cast<std::size_t>(std::max(0, cls->second.wc.cbWndExtra)), std::byte{0});
    // A rising creation number, by which ownWindows and destroyTree sort.
    local.order = ++p.windowOrder;
    platform::WindowInfo& info = local.info;
    info.className = cls->second.name;
    info.title = title == nullptr ? "" : title;
    info.style = style;
    info.x = x;
    info.y = y;
    info.width = width;
    info.height = height;
    info.parent = parent;
    info.id = child ? static_cast<WORD>(menu) : WORD{0};
    info.menu = child ? HMENU{0} : menu;
    info.instance = instance != 0 ? instance : p.instance;
    info.createParam = param;
    if (p.windowHooks.created) {
        p.windowHooks.created(wnd);
    }
    // Members are filled by position: height comes before width, and y before x.
    CREATESTRUCT cs{param, info.instance, menu, parent, height, width, y, x, style, title, className};
    // A procedure refuses creation by answering -1. The window is then destroyed in full, so it
    // also receives WM_DESTROY.
    if (SendMessage(wnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(wnd);
        return 0;
    }
    return wnd;
}

namespace {

// Sends WM_DESTROY to the window before its children get theirs, but removes the children's
// records first. For a window A with child B, A is told, B is told and removed, then A is removed.
void destroyTree(detail::Process& p, HWND wnd) {
    if (detail::localWindow(wnd) == nullptr) {
        return;
    }
    SendMessage(wnd, WM_DESTROY, 0, 0);
    // Children are gathered after the message, as its handler may have added or destroyed some.
    // The separate list is needed because the recursion erases from p.windows.
    std::vector<std::pair<std::uint64_t, HWND>> children;
    for (auto& [handle, w] : p.windows) {
        if (w.info.parent == wnd && (w.info.style & WS_CHILD) != 0) {
            children.emplace_back(w.order, handle);
        }
    }
    std::sort(children.begin(), children.end());
    for (auto& c : children) {
        destroyTree(p, c.second);
    }
    if (detail::localWindow(wnd) == nullptr) {
        return; // destroyed again from within its own WM_DESTROY
    }
    // The hook runs while the local record still exists, so it can still ask windowInfo about the
    // window.
    if (p.windowHooks.destroyed) {
        p.windowHooks.destroyed(wnd);
    }
    p.windows.erase(wnd);
    Locked h(*p.arena);
    if (h) {
        tables::freeWindow(*h, wnd); // else the entry stays until the program ends
    }
}

} // namespace

BOOL DestroyWindow(HWND wnd) {
    auto& p = detail::process();
    if (detail::localWindow(wnd) == nullptr) {
        return FALSE;
    }
    destroyTree(p, wnd);
    return TRUE;
}

namespace platform {

// The pointer leads into the window's own record, so it must not be used after the window is
// destroyed.
const WindowInfo* windowInfo(HWND wnd) {
    detail::LocalWindow* local = detail::localWindow(wnd);
    return local == nullptr ? nullptr : &local->info;
}

std::vector<HWND> ownWindows() {
    std::vector<std::pair<std::uint64_t, HWND>> all;
    if (detail::Process* p = detail::joined()) {
        for (auto& [wnd, w] : p->windows) {
            all.emplace_back(w.order, wnd);
        }
    }
    // Pairs compare by creation number first, so the oldest window comes first.
    std::sort(all.begin(), all.end());
    std::vector<HWND> out;
    for (auto& a : all) {
        out.push_back(a.second);
    }
    return out;
}

WNDPROC windowProc(HWND wnd) {
    detail::LocalWindow* local = detail::localWindow(wnd);
    return local == nullptr ? nullptr : local->proc;
}

WNDPROC setWindowProc(HWND wnd, WNDPROC proc) {
    detail::LocalWindow* local = detail::localWindow(wnd);
    // A null procedure is refused and the current one stays; nullptr also stands for an unknown
    // window.
    if (local == nullptr || proc == nullptr) {
        return nullptr;
    }
    return std::exchange(local->proc, proc);
}

const WNDCLASS* findClass(LPCSTR className) {
    if (className == nullptr || IS_INTRESOURCE(className)) {
        return nullptr;
    }
    auto& p = detail::process();
    auto it = p.classes.find(className);
    return it == p.classes.end() ? nullptr : &it->second.wc;
}

void bringToTop(HWND wnd) {
    auto& p = detail::process();
    Locked h(*p.arena);
    if (WindowEntry* w = h ? tables::window(*h, wnd) : nullptr) {
        // The new z comes from a counter in the shared header, advanced under the lock. With the
        // counter at 41, the window gets 41 and the next taker 42.
        w->z = h->serial++;
    }
}

} // namespace platform
