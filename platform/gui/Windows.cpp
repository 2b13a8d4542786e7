// SPDX-License-Identifier: GPL-3.0-or-later
// The hosts of the program's windows: made when the core creates a window, removed when it destroys
// one; showing, moving and enabling windows; input blocking by modal dialogs.
#include "platform/gui/Dialogs.h"
#include "platform/gui/FontWarmUp.h"
#include "platform/gui/FrameHints.h"
#include "platform/gui/Host.h"
#include "platform/gui/Menus.h"
#include "platform/gui/Widgets.h"

#include "platform/gui/Controls.h"
#include "platform/gui/Cp1252.h"
#include "platform/gui/Loop.h"

#include <QApplication>
#include <QIcon>
#include <QMenuBar>
#include <QPainter>
#include <QVBoxLayout>
#include <QWindow>

#include <map>

namespace platform::gui {
namespace {

constexpr const char* kHwndProperty = "orbisHwnd";

std::map<HWND, std::unique_ptr<Host>>& hosts() {
    static std::map<HWND, std::unique_ptr<Host>> all;
    return all;
}

// The classic frame around a top-level window's client area: 1-pixel borders, a 20-pixel caption and
// an 18-pixel menu bar.
constexpr int kBorder = 1;
constexpr int kCaption = 20;
constexpr int kMenuBar = 18;

QSize classicClientOf(QSize outer, DWORD style, bool hasMenu) {
    int width = outer.width() - 2 * kBorder;
    int height = outer.height() - 2 * kBorder - ((style & WS_CAPTION) == WS_CAPTION ? kCaption : 0) -
                 (hasMenu ? kMenuBar : 0);
    return {std::max(width, 1), std::max(height, 1)};
}

QSize classicOuterOf(QSize client, DWORD style, bool hasMenu) {
    return {client.width() + 2 * kBorder, client.height() + 2 * kBorder +
                                              ((style & WS_CAPTION) == WS_CAPTION ? kCaption : 0) +
                                              (hasMenu ? kMenuBar : 0)};
}

// A top-level window's client area keeps the classic size, its width rounded up to whole 8-pixel
// cells: the classic frame cut the last pixels off 8-pixel-aligned content such as the 640-pixel map,
// which a modern frame (drawn outside the client area) need not do.
QSize topLevelClientOf(QSize outer, DWORD style, bool hasMenu) {
    QSize client = classicClientOf(outer, style, hasMenu);
    return {(client.width() + 7) / 8 * 8, client.height()};
}

QSize classicClientSize(const WindowInfo& info, bool hasMenu) {
    if (info.width == CW_USEDEFAULT || info.width <= 0 || info.height <= 0) {
        return {400, 300};
    }
    return topLevelClientOf(QSize(info.width, info.height), info.style, hasMenu);
}

Qt::WindowFlags topLevelFlags(DWORD style) {
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint;
    if ((style & WS_CAPTION) == WS_CAPTION) {
        flags |= Qt::WindowTitleHint;
    }
    if (style & WS_SYSMENU) {
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    }
    if ((style & WS_CHILD) == 0 && (style & WS_MINIMIZEBOX)) {
        flags |= Qt::WindowMinimizeButtonHint;
    }
    if ((style & WS_CHILD) == 0 && (style & WS_MAXIMIZEBOX)) {
        flags |= Qt::WindowMaximizeButtonHint;
    }
    return flags;
}

// Handles WM_PAINT the way DefWindowProc would when the procedure did not paint: the invalid area
// becomes valid, so that GetMessage stops making WM_PAINT for it.
LRESULT wrappedWindowProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Host* h = host(wnd);
    WNDPROC proc = h ? h->classProc : nullptr;
    if (proc == nullptr) {
        return DefWindowProc(wnd, msg, wParam, lParam);
    }
    if (msg != WM_PAINT) {
        return proc(wnd, msg, wParam, lParam);
    }
    h->beganPaint = false;
    LRESULT result = proc(wnd, msg, wParam, lParam);
    if (Host* after = host(wnd); after && !after->beganPaint) {
        after->invalid = QRegion();
        after->eraseInvalid = false;
    }
    return result;
}

void makeSurface(Host& h, QSize size) {
    QImage surface(size, QImage::Format_RGB32);
    surface.fill(h.kind == HostKind::Dialog && h.client ? h.client->palette().window().color() : QColor(Qt::white));
    if (!h.surface.isNull()) {
        QPainter(&surface).drawImage(0, 0, h.surface);
    }
    h.surface = surface;
}

void createTopLevel(Host& h, const WindowInfo& info, const WNDCLASS* cls) {
    h.kind = HostKind::TopLevel;
    h.frame = new FrameWidget(h.hwnd, topLevelFlags(info.style));
    h.frame->setWindowTitle(fromCp1252(info.title));
    setFrameBoxes(h.frame, FrameBoxes{(info.style & WS_SYSMENU) != 0, (info.style & WS_MINIMIZEBOX) != 0,
                                      (info.style & WS_MAXIMIZEBOX) != 0, (info.style & WS_THICKFRAME) != 0});
    if (cls != nullptr && cls->hIcon != 0) {
        h.frame->setWindowIcon(iconOf(cls->hIcon));
        // The program's icon is that of its first window class with one: the windows that have no
        // class of their own (help viewers, dialogs, message boxes) show it too.
        if (QGuiApplication::windowIcon().isNull()) {
            QGuiApplication::setWindowIcon(iconOf(cls->hIcon));
        }
    }
    auto* layout = new QVBoxLayout(h.frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if ((info.style & WS_THICKFRAME) == 0) {
        layout->setSizeConstraint(QLayout::SetFixedSize);
    }
    LPCSTR menuName = cls ? cls->lpszMenuName : nullptr;
    if (info.menu != 0) {
        attachMenu(h, info.menu);
    } else if (menuName != nullptr) {
        attachMenu(h, LoadMenu(info.instance, menuName));
    }
    if (h.menuBar) {
        layout->setMenuBar(h.menuBar);
    }
    h.client = new ClientWidget(h.hwnd, h.frame);
    QSize size = classicClientSize(info, h.menuBar != nullptr);
    h.client->setFixedSize(size);
    layout->addWidget(h.client);
    makeSurface(h, size);
    if (info.x != CW_USEDEFAULT) {
        h.frame->move(info.x, info.y);
    }
    if (info.style & WS_DISABLED) {
        h.disabled = true;
    }
}

void createChild(Host& h, const WindowInfo& info) {
    h.kind = HostKind::Child;
    Host* parent = host(info.parent);
    QWidget* parentWidget = parent && parent->client ? static_cast<QWidget*>(parent->client.data()) : nullptr;
    h.client = new ClientWidget(h.hwnd, parentWidget);
    h.client->setGeometry(info.x, info.y, std::max(info.width, 1), std::max(info.height, 1));
    makeSurface(h, h.client->size());
    if (info.style & WS_VISIBLE) {
        h.client->show();
        h.shownOnce = true;
        h.invalid = QRegion(h.client->rect());
        h.eraseInvalid = true;
    }
}

} // namespace

Host::Host() = default;
Host::~Host() = default;

Host* host(HWND wnd) {
    auto it = hosts().find(wnd);
    return it == hosts().end() ? nullptr : it->second.get();
}

Host* hostOfWidget(const QWidget* widget) {
    // Up to the widget's own window: a message box or menu that Qt parents to a window is not part
    // of that window.
    for (const QWidget* w = widget; w != nullptr; w = w->isWindow() ? nullptr : w->parentWidget()) {
        QVariant v = w->property(kHwndProperty);
        if (v.isValid()) {
            return host(static_cast<HWND>(v.toUInt()));
        }
    }
    return nullptr;
}

Host* topHost(HWND wnd) {
    Host* h = host(wnd);
    while (h != nullptr && (h->kind == HostKind::Control || h->kind == HostKind::Child)) {
        h = host(GetParent(h->hwnd));
    }
    return h;
}

Qt::WindowFlags dialogFrameFlags(bool systemMenu) {
    // A title bar alone: Qt then asks the window manager for moving only (the frame hints name no
    // close, minimise or maximise function), so no buttons show where the window manager follows the
    // hints. A system menu adds the close box.
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (systemMenu) {
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    }
    return flags;
}

void placeFrame(QWidget* window, QPoint pos) {
    // Qt takes the position of a window that has no native window yet as its frame's, and a
    // position given to QWidget::move later as its client area's. A window on the screen has its
    // frame already: its client area goes where the frame's margins put it, at once. A hidden one
    // with a native window gets a frame position, which the window manager honours when it maps it.
    QWindow* handle = window->windowHandle();
    if (!window->testAttribute(Qt::WA_WState_Created) || handle == nullptr) {
        window->move(pos);
    } else if (window->isVisible()) {
        window->move(pos + (window->geometry().topLeft() - window->frameGeometry().topLeft()));
    } else {
        handle->setFramePosition(pos);
    }
}

void raiseWindow(QWidget* window) {
    // The offscreen platform keeps no stacking order and says so on every call.
    if (window != nullptr && QGuiApplication::platformName() != QLatin1String("offscreen")) {
        window->raise();
    }
}

void tagWidget(QWidget* widget, HWND wnd) { widget->setProperty(kHwndProperty, static_cast<uint>(wnd)); }

QSize clientSize(const Host& h) {
    if (h.client) {
        return h.client->size();
    }
    return h.widget ? h.widget->size() : QSize();
}

QPoint clientOrigin(const Host& h) {
    if (h.client) {
        return h.client->mapToGlobal(QPoint(0, 0));
    }
    return h.widget ? h.widget->mapToGlobal(QPoint(0, 0)) : QPoint();
}

void windowCreated(HWND wnd) {
    const WindowInfo* info = windowInfo(wnd);
    if (info == nullptr) {
        return;
    }
    auto made = std::make_unique<Host>();
    Host& h = *made;
    h.hwnd = wnd;
    hosts()[wnd] = std::move(made);
    if (isDialogClass(info->className)) {
        createDialogHost(h, *info);
        return;
    }
    if (isControlClass(info->className)) {
        createControlHost(h, *info);
        return;
    }
    const WNDCLASS* cls = findClass(info->className.c_str());
    if (cls != nullptr) {
        h.background = cls->hbrBackground;
        h.classCursor = cls->hCursor;
    }
    if (info->style & WS_CHILD) {
        createChild(h, *info);
    } else {
        createTopLevel(h, *info, cls);
    }
    h.classProc = setWindowProc(wnd, &wrappedWindowProc);
}

void windowDestroyed(HWND wnd) {
    auto it = hosts().find(wnd);
    if (it == hosts().end()) {
        return;
    }
    std::unique_ptr<Host> h = std::move(it->second);
    hosts().erase(it);
    // Dialogs it owns go with it, as owned windows do: their loops end.
    for (auto& [other, dialogHost] : hosts()) {
        if (dialogHost->dialog && dialogHost->dialog->owner == wnd && !dialogHost->dialog->ended) {
            EndDialog(other, -1);
        }
    }
    forgetTimers(wnd);
    if (h->dialog) {
        dialogDestroyed(*h);
    }
    detachMenu(*h);
    // Controls and child windows go first (the core destroys children before their parent), so a
    // parent's widget never deletes a widget that another host still points at.
    delete h->widget.data();
    if (h->kind == HostKind::Child) {
        delete h->client.data();
    }
    delete h->frame.data();
}

void windowTextChanged(HWND wnd) {
    Host* h = host(wnd);
    const WindowInfo* info = windowInfo(wnd);
    if (h == nullptr || info == nullptr) {
        return;
    }
    if (QWidget* top = h->frame.data()) {
        top->setWindowTitle(fromCp1252(info->title));
    }
}

void blockOwner(HWND owner) {
    if (Host* h = topHost(owner)) {
        ++h->blockCount;
    }
}

void unblockOwner(HWND owner) {
    if (Host* h = topHost(owner); h != nullptr && h->blockCount > 0) {
        --h->blockCount;
    }
}

} // namespace platform::gui

using namespace platform::gui;

BOOL ShowWindow(HWND wnd, int showCmd) {
    finishFontWarmUp(); // the first window shown lays out its menu bar's text
    Host* h = host(wnd);
    if (h == nullptr) {
        return FALSE;
    }
    QWidget* w = h->topWidget();
    if (h->kind == HostKind::Child) {
        w = h->client;
    }
    if (w == nullptr) {
        return FALSE;
    }
    BOOL wasVisible = w->isVisible() ? TRUE : FALSE;
    switch (showCmd) {
    case SW_HIDE:
        w->hide();
        return wasVisible;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
        w->showMinimized();
        break;
    default:
        if (h->kind == HostKind::TopLevel && !w->testAttribute(Qt::WA_WState_Created) && w->layout() != nullptr) {
            // The frame takes its fixed size from the menu bar and client area before its native
            // window exists: a resize after that would make Qt place the client area, not the frame,
            // at the window's position.
            w->layout()->activate();
        }
        if (w->isMinimized()) {
            w->showNormal();
        } else {
            w->show();
        }
        break;
    }
    // The first showing paints the whole window; later ones show it again from its surface.
    if (!h->shownOnce && h->kind != HostKind::Control) {
        h->shownOnce = true;
        h->invalid = QRegion(QRect(QPoint(0, 0), clientSize(*h)));
        h->eraseInvalid = true;
    }
    return wasVisible;
}

BOOL IsWindowVisible(HWND wnd) {
    Host* h = host(wnd);
    if (h == nullptr) {
        return FALSE;
    }
    QWidget* w = h->kind == HostKind::Child ? h->client.data() : h->topWidget();
    return w != nullptr && w->isVisible() ? TRUE : FALSE;
}

BOOL SetWindowPos(HWND wnd, HWND, int x, int y, int cx, int cy, UINT flags) {
    Host* h = host(wnd);
    if (h == nullptr) {
        return FALSE;
    }
    QWidget* w = h->kind == HostKind::Child ? h->client.data() : h->topWidget();
    if (w == nullptr) {
        return FALSE;
    }
    if ((flags & SWP_NOSIZE) == 0 && cx > 0 && cy > 0) {
        // The size is the outer size: the client area is what the classic frame leaves inside it.
        const platform::WindowInfo* info = platform::windowInfo(wnd);
        DWORD style = info ? info->style : 0;
        if (h->kind == HostKind::TopLevel && h->client) {
            h->client->setFixedSize(topLevelClientOf(QSize(cx, cy), style, h->menuBar != nullptr));
            makeSurface(*h, h->client->size());
        } else {
            if (h->kind == HostKind::Dialog) {
                w->setFixedSize(classicClientOf(QSize(cx, cy), style, false));
            } else {
                w->resize(cx, cy);
            }
            if (h->client) {
                makeSurface(*h, h->client->size());
            }
        }
    }
    // Sized first, then moved: a resize of a window that has its native window would make Qt take a
    // position given before it as the client area's.
    if ((flags & SWP_NOMOVE) == 0) {
        if (w->isWindow()) {
            placeFrame(w, QPoint(x, y));
        } else {
            w->move(x, y);
        }
    }
    if ((flags & SWP_NOSIZE) == 0 && cx > 0 && cy > 0 && h->client) {
        // A new size paints the whole client area again, as the classic platform does.
        h->invalid = QRegion(QRect(QPoint(0, 0), h->client->size()));
        h->eraseInvalid = true;
    }
    if (flags & SWP_SHOWWINDOW) {
        ShowWindow(wnd, SW_SHOW);
    }
    if (flags & SWP_HIDEWINDOW) {
        ShowWindow(wnd, SW_HIDE);
    }
    return TRUE;
}

BOOL MoveWindow(HWND wnd, int x, int y, int cx, int cy, BOOL) {
    return SetWindowPos(wnd, 0, x, y, cx, cy, SWP_NOZORDER);
}

void ClientToScreen(HWND wnd, POINT* point) {
    Host* h = host(wnd);
    if (h == nullptr || point == nullptr) {
        return;
    }
    QPoint origin = clientOrigin(*h);
    point->x = static_cast<std::int16_t>(point->x + origin.x());
    point->y = static_cast<std::int16_t>(point->y + origin.y());
}

void ScreenToClient(HWND wnd, POINT* point) {
    Host* h = host(wnd);
    if (h == nullptr || point == nullptr) {
        return;
    }
    QPoint origin = clientOrigin(*h);
    point->x = static_cast<std::int16_t>(point->x - origin.x());
    point->y = static_cast<std::int16_t>(point->y - origin.y());
}

void GetClientRect(HWND wnd, RECT* rect) {
    if (rect == nullptr) {
        return;
    }
    *rect = RECT{0, 0, 0, 0};
    if (Host* h = host(wnd)) {
        QSize size = clientSize(*h);
        rect->right = static_cast<std::int16_t>(size.width());
        rect->bottom = static_cast<std::int16_t>(size.height());
    }
}

void GetWindowRect(HWND wnd, RECT* rect) {
    if (rect == nullptr) {
        return;
    }
    *rect = RECT{0, 0, 0, 0};
    Host* h = host(wnd);
    if (h == nullptr) {
        return;
    }
    QWidget* w = h->kind == HostKind::Child ? h->client.data() : h->topWidget();
    if (w == nullptr) {
        return;
    }
    QRect frame = w->isWindow() ? w->frameGeometry() : QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
    if (w->isWindow() && frame == w->geometry() && h->client) {
        // No frame known yet (a window the window manager has not framed, or a platform without
        // frames): the classic frame around the client area, as SetWindowPos sizes the outer window.
        const platform::WindowInfo* info = platform::windowInfo(wnd);
        frame.setSize(classicOuterOf(h->client->size(), info ? info->style : 0, h->menuBar != nullptr));
    }
    *rect = RECT{static_cast<std::int16_t>(frame.left()), static_cast<std::int16_t>(frame.top()),
                 static_cast<std::int16_t>(frame.right() + 1), static_cast<std::int16_t>(frame.bottom() + 1)};
}

BOOL EnableWindow(HWND wnd, BOOL enable) {
    Host* h = host(wnd);
    if (h == nullptr) {
        return FALSE;
    }
    BOOL wasDisabled = h->disabled ? TRUE : FALSE;
    h->disabled = !enable;
    if (h->kind == HostKind::Control && h->widget) {
        h->widget->setEnabled(enable != 0);
    }
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND wnd) {
    Host* h = host(wnd);
    return h != nullptr && !h->disabled ? TRUE : FALSE;
}

HWND GetFocus() {
    Host* h = hostOfWidget(QApplication::focusWidget());
    return h ? h->hwnd : HWND{0};
}

HWND SetFocus(HWND wnd) {
    HWND before = GetFocus();
    if (Host* h = host(wnd)) {
        QWidget* w = h->kind == HostKind::Control ? h->widget.data() : h->topWidget();
        if (w != nullptr) {
            w->setFocus(Qt::OtherFocusReason);
        }
    }
    return before;
}

HWND SetActiveWindow(HWND wnd) {
    Host* active = hostOfWidget(QApplication::activeWindow());
    if (Host* h = topHost(wnd); h && h->topWidget()) {
        h->topWidget()->activateWindow();
        raiseWindow(h->topWidget());
    }
    return active ? active->hwnd : HWND{0};
}
