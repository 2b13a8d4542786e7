// SPDX-License-Identifier: GPL-3.0-or-later
// Painting: the invalid area of each window, WM_PAINT on demand, and DCs on the backing surface.
#include "platform/gui/Host.h"
#include "platform/gui/Widgets.h"

#include "platform/gdi/Surface.h"

#include <QPainter>

#include <map>

using namespace platform::gui;

namespace {

// The windows of the DCs that GetDC and BeginPaint handed out, so that the surface can be shown
// again when they are released.
std::map<HDC, HWND>& windowDCs() {
    static std::map<HDC, HWND> dcs;
    return dcs;
}

QRegion clientRegion(const Host& h, const RECT* rect) {
    QRect all(QPoint(0, 0), clientSize(h));
    if (rect == nullptr) {
        return all;
    }
    // A RECT excludes its right and bottom edges while a QRect built from two points includes
    // them, hence the -1: left 10 and right 20 give columns 10 to 19.
    return QRect(QPoint(rect->left, rect->top), QPoint(rect->right - 1, rect->bottom - 1)).intersected(all);
}

void showSurface(Host& h, const QRegion& region) {
    if (h.client && !region.isEmpty()) {
        h.client->update(region);
    }
}

void eraseBackground(Host& h) {
    QBrush brush = h.client ? h.client->palette().window() : QBrush(Qt::white);
    if (h.background != 0) {
        if (auto b = platform::gdi::toQBrush(h.background)) {
            brush = *b;
        }
    }
    QPainter painter(&h.surface);
    // The clip is the area still marked invalid, so BeginPaint must erase before it clears that
    // area, or nothing would be filled.
    painter.setClipRegion(h.invalid);
    painter.fillRect(h.surface.rect(), brush);
}

} // namespace

void InvalidateRect(HWND wnd, const RECT* rect, BOOL erase) {
    Host* h = host(wnd);
    if (h == nullptr || !h->client) {
        return;
    }
    QRegion area = clientRegion(*h, rect);
    if (area.isEmpty()) {
        return;
    }
    h->invalid += area;
    // The erase request sticks: a later call without it leaves the flag set, and the flag then
    // covers the whole gathered area.
    if (erase) {
        h->eraseInvalid = true;
    }
}

void ValidateRect(HWND wnd, const RECT* rect) {
    if (Host* h = host(wnd)) {
        h->invalid -= clientRegion(*h, rect);
        if (h->invalid.isEmpty()) {
            h->eraseInvalid = false;
        }
    }
}

void UpdateWindow(HWND wnd) {
    Host* h = host(wnd);
    if (h != nullptr && !h->invalid.isEmpty() && IsWindowVisible(wnd)) {
        // The handler runs before this returns. The area stays invalid until BeginPaint takes it,
        // so a handler that never calls BeginPaint is sent the message again at the next update.
        SendMessage(wnd, WM_PAINT, 0, 0);
    }
}

HDC BeginPaint(HWND wnd, PAINTSTRUCT* paint) {
    Host* h = host(wnd);
    if (h == nullptr || paint == nullptr || h->surface.isNull()) {
        return 0;
    }
    *paint = PAINTSTRUCT{};
    h->beganPaint = true;
    QRegion clip = h->invalid;
    if (h->eraseInvalid) {
        eraseBackground(*h);
        // The erase uses a painter of its own, before the DC exists, so its area is passed to the
        // widget here.
        showSurface(*h, clip);
    }
    h->invalid = QRegion();
    h->eraseInvalid = false;
    QRect bounds = clip.boundingRect();
    // QRect's right and bottom are the last pixels inside, so 1 is added to get the excluded
    // edges: columns 10 to 19 give right 20. An empty area has right -1 and gives a rectangle of
    // zeros.
    paint->rcPaint = RECT{static_cast<std::int16_t>(bounds.left()), static_cast<std::int16_t>(bounds.top()),
                          static_cast<std::int16_t>(bounds.right() + 1), static_cast<std::int16_t>(bounds.bottom() + 1)};
    paint->hdc = platform::gdi::createSurfaceDC(h->surface, clip);
    if (paint->hdc != 0) {
        windowDCs()[paint->hdc] = wnd;
    }
    return paint->hdc;
}

void EndPaint(HWND wnd, const PAINTSTRUCT* paint) {
    if (paint != nullptr) {
        // Nothing is validated here, as BeginPaint has already cleared the area; what is
        // invalidated during the painting therefore stays for the next WM_PAINT.
        ReleaseDC(wnd, paint->hdc);
    }
}

HDC GetDC(HWND wnd) {
    Host* h = host(wnd);
    if (h == nullptr || h->surface.isNull()) {
        // This DC is not entered in the map, which is how ReleaseDC tells it from one that draws
        // on a surface.
        return platform::gdi::createAttributeDC();
    }
    HDC dc = platform::gdi::createSurfaceDC(h->surface);
    if (dc != 0) {
        windowDCs()[dc] = wnd;
    }
    return dc;
}

int ReleaseDC(HWND, HDC dc) {
    auto it = windowDCs().find(dc);
    if (it == windowDCs().end()) {
        return DeleteDC(dc) ? 1 : 0; // a DC for the screen's attributes
    }
    HWND wnd = it->second;
    windowDCs().erase(it);
    QRegion drawn = platform::gdi::releaseSurfaceDC(dc);
    // The window is looked up afresh by handle, and when it is gone there is nothing to show.
    if (Host* h = host(wnd)) {
        showSurface(*h, drawn);
    }
    return 1;
}
