// SPDX-License-Identifier: GPL-3.0-or-later
// Cursors and icons as Qt cursors and icons behind 16-bit handles; the pointer's position.
#include "platform/gui/AutomationHooks.h"
#include "platform/gui/Host.h"
#include "platform/gui/Widgets.h"

#include "platform/gdi/Resources.h"

#include <QApplication>
#include <QCursor>
#include <QIcon>
#include <QPixmap>

#include <map>
#include <string>

namespace platform::gui {
namespace {

// Gives out handles for Qt cursors and icons and puts the current cursor on the widget under the
// mouse. The loaders search the by-name maps first and store a new object only on a miss, so
// loading a name again returns the same handle. The loaders, applyClassCursor and SetCursor share
// the one table behind table(). applyClassCursor notes the window the mouse is in, and SetCursor
// depends on that note to find the widget to change.
struct CursorTable {
    std::map<HCURSOR, QCursor> cursors;
    std::map<std::string, HCURSOR> byName; // "#32512" for system cursors, the resource name otherwise
    std::map<HICON, QIcon> icons;
    std::map<std::string, HICON> iconsByName;
    // Starts at 1 because both loaders return 0 for failure. Cursors and icons draw on the same
    // counter: a cursor loaded first gets 1, an icon after it 2.
    WORD next = 1;
    HCURSOR current = 0;
    HWND mouseWindow = 0; // the window the mouse last moved over
};

CursorTable& table() {
    static CursorTable t;
    return t;
}

// Names are lowered so that "Hand" and "HAND" share one entry; the integer resource 32513 becomes
// "#32513".
std::string keyOf(LPCSTR name) {
    if (IS_INTRESOURCE(name)) {
        return "#" + std::to_string(reinterpret_cast<std::uintptr_t>(name));
    }
    std::string key;
    for (const char* c = name; *c != '\0'; ++c) {
        key.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(*c))));
    }
    return key;
}

std::optional<QCursor> systemCursor(std::uintptr_t id) {
    switch (id) {
    case 32512:
        return QCursor(Qt::ArrowCursor);
    case 32513:
        return QCursor(Qt::IBeamCursor);
    case 32514:
        return QCursor(Qt::WaitCursor);
    case 32515:
        return QCursor(Qt::CrossCursor);
    default:
        return std::nullopt;
    }
}

QWidget* cursorWidget(Host& h) {
    if (h.client) {
        return h.client;
    }
    return h.widget;
}

} // namespace

void showCursorOf(Host& h, HCURSOR cursor) {
    QWidget* w = cursorWidget(h);
    auto it = table().cursors.find(cursor);
    if (w == nullptr) {
        return;
    }
    // A handle that is not in the table, 0 included, takes away the widget's own cursor, and Qt
    // then shows the parent's.
    if (it == table().cursors.end()) {
        w->unsetCursor();
    } else {
        w->setCursor(it->second);
    }
}

void applyClassCursor(Host& h) {
    // Noted even when the window has no class cursor, because SetCursor still needs it.
    table().mouseWindow = h.hwnd;
    if (h.classCursor != 0 && table().current != h.classCursor) {
        table().current = h.classCursor;
        showCursorOf(h, h.classCursor);
    }
}

} // namespace platform::gui

using namespace platform::gui;

HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name) {
    if (name == nullptr) {
        return 0;
    }
    // The prefix keeps a resource named "#32512" (key "res:#32512") apart from system cursor 32512
    // (key "#32512").
    std::string key = (instance == 0 && IS_INTRESOURCE(name)) ? keyOf(name) : "res:" + keyOf(name);
    CursorTable& t = table();
    if (auto it = t.byName.find(key); it != t.byName.end()) {
        return it->second;
    }
    std::optional<QCursor> cursor;
    if (instance == 0 && IS_INTRESOURCE(name)) {
        cursor = systemCursor(reinterpret_cast<std::uintptr_t>(name));
    } else if (!IS_INTRESOURCE(name)) {
        if (auto image = platform::gdi::loadCursorResource(name)) {
            cursor = QCursor(QPixmap::fromImage(image->image), image->hotSpot.x(), image->hotSpot.y());
        }
    }
    // A failed load stores nothing, so the next call with this name tries again.
    if (!cursor) {
        return 0;
    }
    HCURSOR handle = t.next++;
    t.cursors[handle] = *cursor;
    t.byName[key] = handle;
    return handle;
}

HICON LoadIcon(HINSTANCE instance, LPCSTR name) {
    if (name == nullptr) {
        return 0;
    }
    CursorTable& t = table();
    std::string key = (instance == 0 && IS_INTRESOURCE(name)) ? keyOf(name) : "res:" + keyOf(name);
    if (auto it = t.iconsByName.find(key); it != t.iconsByName.end()) {
        return it->second;
    }
    QIcon icon;
    if (!IS_INTRESOURCE(name)) {
        for (const QImage& image : platform::gdi::loadIconResource(name)) {
            icon.addPixmap(QPixmap::fromImage(image));
        }
        if (icon.isNull()) {
            return 0;
        }
    } else if (instance != 0) {
        return 0;
    }
    // An integer name with instance 0 arrives here with an empty QIcon and still gets a handle;
    // iconOf then returns a null icon for it.
    HICON handle = t.next++;
    t.icons[handle] = icon;
    t.iconsByName[key] = handle;
    return handle;
}

namespace platform::gui {
QIcon iconOf(HICON icon) {
    auto it = table().icons.find(icon);
    return it == table().icons.end() ? QIcon() : it->second;
}
} // namespace platform::gui

HCURSOR SetCursor(HCURSOR cursor) {
    CursorTable& t = table();
    HCURSOR before = t.current;
    t.current = cursor;
    if (const auto& hook = platform::gui::automationHooks().cursorSet) {
        hook(cursor);
    }
    // mouseWindow is 0 until applyClassCursor first runs, so without a host the widget under the
    // pointer is tried. If that finds none either, only the current handle changes.
    Host* h = host(t.mouseWindow);
    if (h == nullptr) {
        h = hostOfWidget(QApplication::widgetAt(QCursor::pos()));
    }
    if (h != nullptr) {
        showCursorOf(*h, cursor);
    }
    return before;
}

void SetCursorPos(int x, int y) {
    if (const auto& hook = platform::gui::automationHooks().cursorPositionSet) {
        hook(x, y);
    }
    QCursor::setPos(x, y);
}

BOOL GetCursorPos(POINT* point) {
    if (point == nullptr) {
        return FALSE;
    }
    QPoint p = QCursor::pos();
    *point = POINT{static_cast<std::int16_t>(p.x()), static_cast<std::int16_t>(p.y())};
    return TRUE;
}
