// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gui/Widgets.h"

#include "platform/gui/Host.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainter>

namespace platform::gui {

// Qt events come in here and leave as messages: the mouse goes through queueMouse into the input
// queue, a close through closeRequested as a posted WM_CLOSE. Painting copies the host's surface
// and runs no window procedure. The widgets keep the window handle and look the host up anew,
// because windowDestroyed takes it out of the map before deleting them.
ClientWidget::ClientWidget(HWND wnd, QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags), wnd_(wnd) {
    setMouseTracking(true);
    // Qt clears no background before a paint, so paintEvent has to cover the exposed area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    tagWidget(this, wnd);
}

void ClientWidget::paintEvent(QPaintEvent* event) {
    Host* h = host(wnd_);
    if (h == nullptr) {
        return;
    }
    QPainter painter(this);
    for (const QRect& r : event->region()) {
        painter.drawImage(r.topLeft(), h->surface, r);
    }
}

void ClientWidget::queueMouse(UINT message, QMouseEvent* event) {
    QPoint p = event->position().toPoint();
    WPARAM keys = 0;
    // On a release, buttons() no longer holds the released button, so WM_LBUTTONUP comes without
    // MK_LBUTTON.
    if (event->buttons() & Qt::LeftButton) {
        keys |= MK_LBUTTON;
    }
    if (event->buttons() & Qt::RightButton) {
        keys |= MK_RBUTTON;
    }
    MSG msg{};
    msg.hwnd = wnd_;
    msg.message = message;
    msg.wParam = keys;
    // x goes in the low word and y in the high one: a drag to x = -3, y = 5 gives 0x0005FFFD, so
    // readers must take both words as signed.
    msg.lParam = MAKELONG(static_cast<WORD>(p.x()), static_cast<WORD>(p.y()));
    QPoint global = event->globalPosition().toPoint();
    msg.pt = POINT{static_cast<std::int16_t>(global.x()), static_cast<std::int16_t>(global.y())};
    queueInput(msg);
}

void ClientWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        queueMouse(WM_LBUTTONDOWN, event);
    }
}

// Windows of the program's classes take no double clicks: the second press is a press.
void ClientWidget::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

void ClientWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        queueMouse(WM_LBUTTONUP, event);
    }
}

void ClientWidget::mouseMoveEvent(QMouseEvent* event) {
    // The class cursor comes back before the window hears of the move, so a cursor the window sets
    // in answer to WM_MOUSEMOVE holds until the next move.
    if (Host* h = host(wnd_)) {
        applyClassCursor(*h);
    }
    queueMouse(WM_MOUSEMOVE, event);
}

void ClientWidget::closeEvent(QCloseEvent* event) {
    // An accepted close would let Qt hide the widget before the window has handled WM_CLOSE.
    event->ignore();
    closeRequested(wnd_);
}

FrameWidget::FrameWidget(HWND wnd, Qt::WindowFlags flags) : QWidget(nullptr, flags), wnd_(wnd) {
    tagWidget(this, wnd);
}

void FrameWidget::closeEvent(QCloseEvent* event) {
    event->ignore();
    closeRequested(wnd_);
}

void closeRequested(HWND wnd) {
    Host* h = host(wnd);
    if (h == nullptr || h->blocked()) {
        return;
    }
    PostMessage(wnd, WM_CLOSE, 0, 0);
}

} // namespace platform::gui
