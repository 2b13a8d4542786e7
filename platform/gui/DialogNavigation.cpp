// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog keyboard's moves between controls. Qt's own focus chain would stop at every radio
// button that can take the focus and at none that cannot; the dialog's tab stops are worked out here
// from the controls in template order instead, each time a key asks, so that a group's stop follows
// whichever button the dialog procedure has checked meanwhile.
#include "platform/gui/DialogNavigation.h"

#include "platform/gui/Controls.h"
#include "platform/gui/Dialogs.h"

#include <QAbstractButton>
#include <QKeyEvent>

#include <algorithm>

namespace platform::gui {
namespace {

bool isRadio(const Host* c) {
    return c != nullptr && c->control && c->control->kind == ControlKind::Radio;
}

bool startsGroup(const Host* c) {
    return (c->control->options & OptGroup) != 0;
}

// Whether the keyboard may go to the control: it is there, shown and enabled.
bool canTakeFocus(const Host* c) {
    return c != nullptr && c->widget && c->widget->isEnabled() && !c->widget->isHidden();
}

bool isChecked(const Host* c) {
    auto* button = qobject_cast<QAbstractButton*>(c->widget.data());
    return button != nullptr && button->isChecked();
}

// One stop of the Tab order: the positions (in template order) of the controls it stands for (one,
// or a whole radio group) and the control that takes the focus.
struct Stop {
    std::size_t first = 0;
    std::size_t last = 0;
    HWND target = 0;
};

// The radio group around position `at` of `controls`: the positions of its first and last button.
std::pair<std::size_t, std::size_t> groupAround(const std::vector<HWND>& controls, std::size_t at) {
    std::size_t first = at;
    while (first > 0 && !startsGroup(host(controls[first])) && isRadio(host(controls[first - 1]))) {
        --first;
    }
    std::size_t last = at;
    while (last + 1 < controls.size() && isRadio(host(controls[last + 1])) &&
           !startsGroup(host(controls[last + 1]))) {
        ++last;
    }
    return {first, last};
}

HWND stopOfGroup(const std::vector<HWND>& controls, std::size_t first, std::size_t last) {
    HWND firstUsable = 0;
    for (std::size_t i = first; i <= last; ++i) {
        Host* c = host(controls[i]);
        if (!canTakeFocus(c)) {
            continue;
        }
        if (isChecked(c)) {
            return controls[i];
        }
        if (firstUsable == 0) {
            firstUsable = controls[i];
        }
    }
    return firstUsable;
}

std::vector<Stop> tabStops(const std::vector<HWND>& controls) {
    std::vector<Stop> stops;
    for (std::size_t i = 0; i < controls.size(); ++i) {
        Host* c = host(controls[i]);
        if (isRadio(c)) {
            auto [first, last] = groupAround(controls, i);
            if (HWND target = stopOfGroup(controls, first, last)) {
                stops.push_back(Stop{first, last, target});
            }
            i = last;
        } else if (canTakeFocus(c) && (c->widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus) {
            stops.push_back(Stop{i, i, controls[i]});
        }
    }
    return stops;
}

// The position of the control that holds the widget, or nullopt when it is none of `controls`.
std::optional<std::size_t> positionOf(const std::vector<HWND>& controls, const QWidget* widget) {
    Host* c = hostOfWidget(widget);
    if (c == nullptr) {
        return std::nullopt;
    }
    auto it = std::find(controls.begin(), controls.end(), c->hwnd);
    if (it == controls.end()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(it - controls.begin());
}

bool tab(Host& dialog, QWidget* receiver, bool forward) {
    const std::vector<HWND> controls = controlsInOrder(dialog.hwnd);
    const std::vector<Stop> stops = tabStops(controls);
    if (stops.empty()) {
        return true;
    }
    const Stop* next = forward ? &stops.front() : &stops.back();
    if (auto at = positionOf(controls, receiver)) {
        auto [first, last] = isRadio(host(controls[*at])) ? groupAround(controls, *at) : std::pair{*at, *at};
        if (forward) {
            auto it =
                std::find_if(stops.begin(), stops.end(), [last](const Stop& s) { return s.first > last; });
            next = it == stops.end() ? &stops.front() : &*it;
        } else {
            auto it =
                std::find_if(stops.rbegin(), stops.rend(), [first](const Stop& s) { return s.last < first; });
            next = it == stops.rend() ? &stops.back() : &*it;
        }
    }
    if (Host* target = host(next->target); target != nullptr && target->widget) {
        target->widget->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    }
    return true;
}

// An arrow on a radio button: the focus goes round the group to the next button that can take it,
// and that button is chosen through a click of its own, which reports to the dialog procedure.
bool arrowInGroup(HWND dialog, QWidget* receiver, bool forward) {
    Host* at = hostOfWidget(receiver);
    if (!isRadio(at) || GetParent(at->hwnd) != dialog) {
        return false;
    }
    std::vector<HWND> group = radioGroupOf(at->hwnd);
    std::erase_if(group, [&](HWND b) { return b != at->hwnd && !canTakeFocus(host(b)); });
    auto here = std::find(group.begin(), group.end(), at->hwnd);
    if (here == group.end()) {
        return false;
    }
    const std::size_t n = group.size();
    const std::size_t index = static_cast<std::size_t>(here - group.begin());
    Host* next = host(group[forward ? (index + 1) % n : (index + n - 1) % n]);
    if (next == nullptr || !next->widget) {
        return true;
    }
    next->widget->setFocus(Qt::TabFocusReason);
    if (auto* button = qobject_cast<QAbstractButton*>(next->widget.data())) {
        button->click();
    }
    return true;
}

} // namespace

std::vector<HWND> radioGroupOf(HWND control) {
    Host* c = host(control);
    if (!isRadio(c)) {
        return {};
    }
    const std::vector<HWND> controls = controlsInOrder(GetParent(control));
    auto it = std::find(controls.begin(), controls.end(), control);
    if (it == controls.end()) {
        return {control};
    }
    auto [first, last] = groupAround(controls, static_cast<std::size_t>(it - controls.begin()));
    return std::vector<HWND>(controls.begin() + static_cast<std::ptrdiff_t>(first),
                             controls.begin() + static_cast<std::ptrdiff_t>(last) + 1);
}

HWND groupStop(HWND control) {
    if (!isRadio(host(control))) {
        return control;
    }
    const std::vector<HWND> group = radioGroupOf(control);
    std::vector<HWND> controls = controlsInOrder(GetParent(control));
    auto it = std::find(controls.begin(), controls.end(), group.front());
    if (it == controls.end()) {
        return control;
    }
    const auto first = static_cast<std::size_t>(it - controls.begin());
    HWND stop = stopOfGroup(controls, first, first + group.size() - 1);
    return stop != 0 ? stop : control;
}

bool navigationKey(Host& dialog, QWidget* receiver, QKeyEvent* event) {
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    if (key == Qt::Key_Backtab || (key == Qt::Key_Tab && mods == Qt::ShiftModifier)) {
        return tab(dialog, receiver, false);
    }
    if (mods != Qt::NoModifier) {
        return false;
    }
    switch (key) {
    case Qt::Key_Tab:
        return tab(dialog, receiver, true);
    case Qt::Key_Down:
    case Qt::Key_Right:
        return arrowInGroup(dialog.hwnd, receiver, true);
    case Qt::Key_Up:
    case Qt::Key_Left:
        return arrowInGroup(dialog.hwnd, receiver, false);
    default:
        return false;
    }
}

} // namespace platform::gui
