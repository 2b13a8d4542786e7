// Window classes (this program's own) and windows. Every window is listed in the session's window
// table, so that other programs can find it, ask its instance, id and parent, and send to it; its
// procedure and extra bytes stay in the program that made it.
#include "platform/core/Api.h"
#include "platform/core/Process.h"
#include "platform/core/Remote.h"
#include "platform/core/Tables.h"

#include <algorithm>
#include <cstring>
#include <strings.h>
#include <utility>

using platform::arena::Locked;
using platform::arena::WindowEntry;
namespace detail = platform::detail;
namespace tables = platform::tables;

namespace {

std::string nameOf(LPCSTR name) {
    if (name == nullptr) {
        return {};
    }
    if (IS_INTRESOURCE(name)) {
        return "#" + std::to_string(reinterpret_cast<std::uintptr_t>(name));
    }
    return name;
}

// The window entry when the window exists and its program runs; nullptr otherwise.
WindowEntry* liveWindow(detail::Process& p, platform::arena::Header& h, HWND wnd) {
    WindowEntry* w = tables::window(h, wnd);
    if (w == nullptr) {
        return nullptr;
    }
    if (w->owner != p.instance && !detail::aliveLocked(p, h, w->owner)) {
        return nullptr;
    }
    return w;
}

void destroyTree(detail::Process& p, HWND wnd);

} // namespace

ATOM RegisterClass(const WNDCLASS* wc) {
    if (wc == nullptr || wc->lpfnWndProc == nullptr || wc->lpszClassName == nullptr ||
        IS_INTRESOURCE(wc->lpszClassName) || *wc->lpszClassName == '\0' ||
        std::strlen(wc->lpszClassName) >= platform::arena::kClassNameBytes) {
        return 0;
    }
    auto& p = detail::process();
    std::string name = wc->lpszClassName;
    if (p.classes.contains(name)) {
        return 0;
    }
    detail::LocalClass& c = p.classes[name];
    c.wc = *wc;
    c.name = name;
    c.menuName = nameOf(wc->lpszMenuName);
    c.wc.lpszClassName = c.name.c_str();
    if (wc->lpszMenuName != nullptr && !IS_INTRESOURCE(wc->lpszMenuName)) {
        c.wc.lpszMenuName = c.menuName.c_str();
    }
    Locked h(*p.arena);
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
        if (parent != 0 && liveWindow(p, *h, parent) == nullptr) {
            return 0;
        }
        WindowEntry* w = tables::newWindow(*h, p.instance);
        if (w == nullptr) {
            return 0;
        }
        w->child = child ? 1 : 0;
        w->parent = parent;
        w->instance = instance != 0 ? instance : p.instance;
        w->id = child ? static_cast<WORD>(menu) : WORD{0};
        w->style = style;
        tables::copyField(w->className, sizeof w->className, cls->second.name.c_str());
        tables::copyField(w->title, sizeof w->title, title);
        wnd = w->hwnd;
    }
    detail::LocalWindow& local = p.windows[wnd];
    local.proc = cls->second.wc.lpfnWndProc;
    local.extra.assign(static_cast<std::size_t>(std::max(0, cls->second.wc.cbWndExtra)), std::byte{0});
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
    CREATESTRUCT cs{param, info.instance, menu, parent, height, width, y, x, style, title, className};
    if (SendMessage(wnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(wnd);
        return 0;
    }
    return wnd;
}

namespace {

void destroyTree(detail::Process& p, HWND wnd) {
    if (detail::localWindow(wnd) == nullptr) {
        return;
    }
    SendMessage(wnd, WM_DESTROY, 0, 0);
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
    if (p.windowHooks.destroyed) {
        p.windowHooks.destroyed(wnd);
    }
    p.windows.erase(wnd);
    Locked h(*p.arena);
    tables::freeWindow(*h, wnd);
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

BOOL IsWindow(HWND wnd) {
    if (wnd == 0) {
        return FALSE;
    }
    auto& p = detail::process();
    if (detail::localWindow(wnd) != nullptr) {
        return TRUE;
    }
    Locked h(*p.arena);
    return liveWindow(p, *h, wnd) != nullptr ? TRUE : FALSE;
}

namespace {

// The siblings of a window level (parent 0: the top-level windows of all live programs), top first.
std::vector<HWND> siblings(detail::Process& p, platform::arena::Header& h, HWND parent, bool children) {
    std::vector<std::pair<std::uint64_t, HWND>> found;
    for (auto& w : h.windows) {
        if (w.used == 0 || (w.child != 0) != children || (children && w.parent != parent)) {
            continue;
        }
        found.emplace_back(w.z, w.hwnd);
    }
    std::sort(found.begin(), found.end(), [](auto& a, auto& b) { return a.first > b.first; });
    std::vector<HWND> order;
    for (auto& f : found) {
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
    for (HWND wnd : siblings(p, *h, 0, false)) {
        WindowEntry* w = tables::window(*h, wnd);
        if (className != nullptr && !IS_INTRESOURCE(className) && strcasecmp(w->className, className) != 0) {
            continue;
        }
        if (title != nullptr && std::strcmp(w->title, title) != 0) {
            continue;
        }
        if (title != nullptr && std::strlen(title) >= platform::arena::kTitleBytes) {
            continue; // the table holds a cut title: it cannot be told equal
        }
        return wnd;
    }
    return 0;
}

HWND GetWindow(HWND wnd, UINT cmd) {
    auto& p = detail::process();
    Locked h(*p.arena);
    WindowEntry* w = liveWindow(p, *h, wnd);
    if (w == nullptr) {
        return 0;
    }
    if (cmd == GW_OWNER) {
        return w->child == 0 ? w->parent : HWND{0};
    }
    if (cmd == GW_CHILD) {
        std::vector<HWND> kids = siblings(p, *h, wnd, true);
        return kids.empty() ? HWND{0} : kids.front();
    }
    std::vector<HWND> level = siblings(p, *h, w->parent, w->child != 0);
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
    WindowEntry* w = liveWindow(p, *h, wnd);
    if (w == nullptr) {
        return 0;
    }
    switch (index) {
    case GWW_HINSTANCE:
        return w->instance;
    case GWW_ID:
        return w->id;
    case GWW_HWNDPARENT:
        return w->parent;
    default:
        return 0;
    }
}

namespace {

template <typename T> T putExtra(HWND wnd, int index, T value) {
    detail::LocalWindow* local = detail::localWindow(wnd);
    if (local == nullptr || index < 0 || static_cast<std::size_t>(index) + sizeof(T) > local->extra.size()) {
        return 0;
    }
    T old;
    std::memcpy(&old, local->extra.data() + index, sizeof old);
    std::memcpy(local->extra.data() + index, &value, sizeof value);
    return old;
}

} // namespace

WORD SetWindowWord(HWND wnd, int index, WORD value) { return putExtra<WORD>(wnd, index, value); }

LONG GetWindowLong(HWND wnd, int index) {
    detail::LocalWindow* local = detail::localWindow(wnd);
    if (local == nullptr || index < 0 || static_cast<std::size_t>(index) + sizeof(LONG) > local->extra.size()) {
        return 0;
    }
    LONG v;
    std::memcpy(&v, local->extra.data() + index, sizeof v);
    return v;
}

LONG SetWindowLong(HWND wnd, int index, LONG value) { return putExtra<LONG>(wnd, index, value); }

HWND GetParent(HWND wnd) { return static_cast<HWND>(GetWindowWord(wnd, GWW_HWNDPARENT)); }

BOOL IsChild(HWND parent, HWND wnd) {
    for (detail::LocalWindow* w = detail::localWindow(wnd); w != nullptr && (w->info.style & WS_CHILD) != 0;
         w = detail::localWindow(w->info.parent)) {
        if (w->info.parent == parent) {
            return TRUE;
        }
    }
    return FALSE;
}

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
        return static_cast<int>(SendMessage(wnd, WM_GETTEXT, static_cast<WPARAM>(std::min(size, 0xFFFF)),
                                            reinterpret_cast<LPARAM>(buffer)));
    }
    auto& p = detail::process();
    Locked h(*p.arena);
    WindowEntry* w = liveWindow(p, *h, wnd);
    if (w == nullptr) {
        return 0;
    }
    std::size_t n = std::min(std::strlen(w->title), static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, w->title, n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

int GetWindowTextLength(HWND wnd) {
    if (detail::LocalWindow* local = detail::localWindow(wnd)) {
        return static_cast<int>(local->info.title.size());
    }
    char title[platform::arena::kTitleBytes];
    return GetWindowText(wnd, title, sizeof title);
}

int GetClassName(HWND wnd, LPSTR buffer, int size) {
    if (buffer == nullptr || size <= 0) {
        return 0;
    }
    buffer[0] = '\0';
    auto& p = detail::process();
    Locked h(*p.arena);
    WindowEntry* w = liveWindow(p, *h, wnd);
    if (w == nullptr) {
        return 0;
    }
    std::size_t n = std::min(std::strlen(w->className), static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, w->className, n);
    buffer[n] = '\0';
    return static_cast<int>(n);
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
        local->info.title = text == nullptr ? "" : text;
        {
            auto& p = detail::process();
            Locked h(*p.arena);
            if (WindowEntry* w = tables::window(*h, wnd)) {
                tables::copyField(w->title, sizeof w->title, local->info.title.c_str());
            }
        }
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
        std::size_t n = std::min(local->info.title.size(), static_cast<std::size_t>(wParam - 1));
        std::memcpy(buffer, local->info.title.data(), n);
        buffer[n] = '\0';
        return static_cast<LRESULT>(n);
    }
    default:
        return 0;
    }
}

namespace platform {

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
    if (WindowEntry* w = tables::window(*h, wnd)) {
        w->z = h->serial++;
    }
}

} // namespace platform
