// SPDX-License-Identifier: GPL-3.0-or-later
// What screen readers hear of the program's windows: a top-level window is a frame, a dialog from a
// template is a dialog (Qt takes both for plain widgets and reports them as fillers), a window's
// client area, which the program paints itself, is a canvas with the name the program gives it, and
// a button is what platform/gui/ButtonAccessible.h says.
#include "platform/gui/Accessibility.h"

#include "platform/gui/ButtonAccessible.h"

#include "platform/gui/Cp1252.h"
#include "platform/gui/Host.h"
#include "platform/gui/Widgets.h"

#include <QAbstractButton>
#include <QAccessibleWidget>

namespace platform::gui {
namespace {

constexpr const char* kClientNameProperty = "orbisClientName";

class ClientAccessible : public QAccessibleWidget {
  public:
    explicit ClientAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::Canvas) {}
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) {
            return widget()->property(kClientNameProperty).toString();
        }
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* windowAccessible(const QString&, QObject* object) {
    if (object == nullptr || !object->isWidgetType()) {
        return nullptr;
    }
    auto* widget = static_cast<QWidget*>(object);
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        return buttonAccessible(button);
    }
    if (dynamic_cast<FrameWidget*>(widget) != nullptr) {
        return new QAccessibleWidget(widget, QAccessible::Window);
    }
    if (dynamic_cast<ClientWidget*>(widget) != nullptr) {
        if (widget->isWindow()) {
            return new QAccessibleWidget(widget, QAccessible::Dialog);
        }
        return new ClientAccessible(widget);
    }
    return nullptr;
}

} // namespace

void installAccessibility() {
    static bool installed = false;
    if (!installed) {
        installed = true;
        QAccessible::installFactory(&windowAccessible);
    }
}

} // namespace platform::gui

void SetClientAccessibleName(HWND wnd, LPCSTR name) {
    using namespace platform::gui;
    Host* h = host(wnd);
    if (h == nullptr || !h->client || h->client->isWindow() || name == nullptr) {
        return;
    }
    h->client->setProperty(kClientNameProperty, fromCp1252(name));
    if (QAccessible::isActive()) {
        QAccessibleEvent changed(h->client.data(), QAccessible::NameChanged);
        QAccessible::updateAccessibility(&changed);
    }
}
