// SPDX-License-Identifier: GPL-3.0-or-later
// Menus: a menu resource becomes a QMenuBar of QMenus; each bar and pop-up has a handle. Positions
// count separators, as the menu services do. Choosing an item posts WM_COMMAND to the window.
#include "platform/gui/Menus.h"

#include "platform/gui/Cp1252.h"
#include "platform/gui/Resources.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>
#include <QTimer>

#include <map>

namespace platform::gui {
namespace {

constexpr const char* kCommandProperty = "orbisCommand";
constexpr const char* kCheckedProperty = "orbisChecked";

struct MenuTable {
    std::map<HMENU, QPointer<QWidget>> menus; // a QMenuBar or a QMenu
    std::map<const QWidget*, HMENU> handles;
    HMENU next = 1;
};

MenuTable& table() {
    static MenuTable t;
    return t;
}

HMENU addMenu(QWidget* menu) {
    MenuTable& t = table();
    HMENU handle = t.next++;
    t.menus[handle] = menu;
    t.handles[menu] = handle;
    return handle;
}

QWidget* menuWidget(HMENU menu) {
    auto it = table().menus.find(menu);
    return it == table().menus.end() ? nullptr : it->second.data();
}

// The window that a menu bar or one of its pop-ups belongs to.
HWND windowOf(const QObject* menu) {
    for (const QObject* o = menu; o != nullptr; o = o->parent()) {
        QVariant v = o->property("orbisMenuWindow");
        if (v.isValid()) {
            return static_cast<HWND>(v.toUInt());
        }
    }
    return 0;
}

// The menus that are open close, innermost first. A click on an item has closed them before the
// item reports; a screen reader's action on an item of an open menu has not.
void closeOpenMenus() {
    for (int guard = 0; guard < 16; ++guard) {
        auto* open = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (open == nullptr) {
            return;
        }
        open->hide();
    }
}

// Once a menu of the bar has closed and no other has opened in its place (the arrows move from one
// menu to the next), the bar gives the keyboard back and shows no title highlighted, however the
// menu closed: Escape, a click elsewhere, or a command. Qt's bar would otherwise keep the keyboard
// with the title highlighted after Escape, through later clicks on the map.
void leaveMenuBar(QMenuBar* bar) {
    if (bar == nullptr || qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr) {
        return;
    }
    // Losing the focus takes Qt's bar out of its keyboard mode (its own Escape would leave it the
    // focus when the window had no focus widget, and a plain letter would open a menu again).
    if (bar->hasFocus()) {
        bar->clearFocus();
    }
    if (bar->activeAction() != nullptr && !bar->underMouse()) {
        bar->setActiveAction(nullptr);
    }
}

// Qt flips the check of a checkable item when it is chosen; the menu services leave that to the
// program, so the item takes back the state CheckMenuItem gave it.
void commandChosen(QAction* action) {
    closeOpenMenus();
    action->setChecked(action->property(kCheckedProperty).toBool());
    HWND wnd = windowOf(action->parent());
    Host* h = topHost(wnd);
    if (h == nullptr || h->blocked()) {
        return;
    }
    PostMessage(wnd, WM_COMMAND, static_cast<WPARAM>(action->property(kCommandProperty).toUInt()), 0);
}

void addItems(QWidget* menu, const std::vector<MenuItemTemplate>& items) {
    for (const MenuItemTemplate& item : items) {
        switch (item.kind) {
        case MenuItemTemplate::Kind::Separator: {
            auto* separator = new QAction(menu);
            separator->setSeparator(true);
            menu->addAction(separator);
            break;
        }
        case MenuItemTemplate::Kind::Popup: {
            auto* popup = new QMenu(fromCp1252(item.text), menu);
            addMenu(popup);
            if (auto* bar = qobject_cast<QMenuBar*>(menu)) {
                QObject::connect(popup, &QMenu::aboutToHide, bar, [bar = QPointer<QMenuBar>(bar)] {
                    // After the hide has run its course: Escape puts Qt's bar in its keyboard mode then.
                    QTimer::singleShot(0, bar, [bar] { leaveMenuBar(bar); });
                });
            }
            addItems(popup, item.items);
            menu->addAction(popup->menuAction());
            break;
        }
        case MenuItemTemplate::Kind::Item: {
            auto* action = new QAction(fromCp1252(item.text), menu);
            action->setProperty(kCommandProperty, item.command);
            action->setProperty(kCheckedProperty, false);
            action->setCheckable(item.toggle);
            QObject::connect(action, &QAction::triggered, action, [action] { commandChosen(action); });
            menu->addAction(action);
            break;
        }
        }
    }
}

QAction* itemAt(HMENU menu, UINT item, UINT flags) {
    QWidget* w = menuWidget(menu);
    if (w == nullptr) {
        return nullptr;
    }
    const QList<QAction*> actions = w->actions();
    if (flags & MF_BYPOSITION) {
        return item < actions.size() ? actions[item] : nullptr;
    }
    for (QAction* a : actions) {
        if (!a->menu() && a->property(kCommandProperty).isValid() && a->property(kCommandProperty).toUInt() == item) {
            return a;
        }
        if (a->menu()) {
            auto it = table().handles.find(a->menu());
            if (it != table().handles.end()) {
                if (QAction* inner = itemAt(it->second, item, flags)) {
                    return inner;
                }
            }
        }
    }
    return nullptr;
}

void forget(QWidget* menu) {
    MenuTable& t = table();
    auto it = t.handles.find(menu);
    if (it != t.handles.end()) {
        t.menus.erase(it->second);
        t.handles.erase(it);
    }
    for (QAction* a : menu->actions()) {
        if (a->menu()) {
            forget(a->menu());
        }
    }
}

// The application's style for menu bars, except that the title the keyboard is on shows highlighted
// while the bar has the keyboard and no menu is open (the style draws only the title of an open menu
// so), as F10 and Alt promise.
class MenuBarStyle : public QProxyStyle {
public:
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (element == CE_MenuBarItem && item != nullptr && (item->state & State_Selected) && widget != nullptr &&
            widget->hasFocus()) {
            QStyleOptionMenuItem highlighted = *item;
            highlighted.state |= State_Sunken;
            QProxyStyle::drawControl(element, &highlighted, painter, widget);
            return;
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

QStyle* menuBarStyle() {
    static QPointer<MenuBarStyle> style;
    if (style.isNull()) {
        style = new MenuBarStyle;
        style->setParent(qApp);
    }
    return style.data();
}

} // namespace

void attachMenu(Host& h, HMENU menu) {
    auto* bar = qobject_cast<QMenuBar*>(menuWidget(menu));
    if (bar == nullptr) {
        return;
    }
    bar->setParent(h.frame);
    bar->setProperty("orbisMenuWindow", static_cast<uint>(h.hwnd));
    h.menuBar = bar;
    h.menu = menu;
}

void detachMenu(Host& h) {
    if (h.menuBar) {
        forget(h.menuBar);
    }
}

QAction* findMenuCommand(HWND wnd, int command) {
    Host* h = host(wnd);
    if (h == nullptr || h->menu == 0) {
        return nullptr;
    }
    return itemAt(h->menu, static_cast<UINT>(command), MF_BYCOMMAND);
}

void toggleMenuKeyboard(Host& h) {
    if (!h.menuBar || !h.frame || !h.menuBar->isVisible()) {
        return;
    }
    // The menu bar's own keyboard mode, as a lone Alt enters and leaves it: the Alt press it watches
    // for on its window, then the release.
    QKeyEvent altPress(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
    QApplication::sendEvent(h.frame, &altPress);
    QKeyEvent altRelease(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
    QApplication::sendEvent(h.frame, &altRelease);
}

bool menuKey(Host& h, QWidget*, QEvent* event) {
    if (!h.menuBar || event->type() != QEvent::KeyPress) {
        return false;
    }
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_F10 || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        return false;
    }
    if (!key->isAutoRepeat()) {
        toggleMenuKeyboard(h);
    }
    return true;
}

} // namespace platform::gui

using namespace platform::gui;

HMENU LoadMenu(HINSTANCE, LPCSTR name) {
    const MenuTemplate* tpl = findMenuTemplate(name);
    if (tpl == nullptr) {
        return 0;
    }
    auto* bar = new QMenuBar;
    bar->setNativeMenuBar(false);
    bar->setStyle(menuBarStyle());
    HMENU handle = addMenu(bar);
    addItems(bar, tpl->popups);
    return handle;
}

HMENU GetMenu(HWND wnd) {
    Host* h = host(wnd);
    return h ? h->menu : HMENU{0};
}

HMENU GetSubMenu(HMENU menu, int position) {
    if (position < 0) {
        return 0;
    }
    QAction* a = itemAt(menu, static_cast<UINT>(position), MF_BYPOSITION);
    if (a == nullptr || a->menu() == nullptr) {
        return 0;
    }
    auto it = table().handles.find(a->menu());
    return it == table().handles.end() ? HMENU{0} : it->second;
}

int GetMenuItemCount(HMENU menu) {
    QWidget* w = menuWidget(menu);
    return w ? static_cast<int>(w->actions().size()) : -1;
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags) {
    QAction* a = itemAt(menu, item, flags);
    if (a == nullptr || a->isSeparator() || a->menu()) {
        return static_cast<DWORD>(-1);
    }
    bool before = a->property(kCheckedProperty).toBool();
    bool check = (flags & MF_CHECKED) != 0;
    a->setProperty(kCheckedProperty, check);
    // An item that has been checked stays checkable, so that it reads as a toggle, checked or not.
    a->setCheckable(check || a->isCheckable());
    a->setChecked(check);
    return before ? MF_CHECKED : MF_UNCHECKED;
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags) {
    QAction* a = itemAt(menu, item, flags);
    if (a == nullptr) {
        return -1;
    }
    BOOL before = a->isEnabled() ? MF_ENABLED : MF_GRAYED;
    a->setEnabled((flags & (MF_GRAYED | MF_DISABLED)) == 0);
    return before;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
    QAction* a = itemAt(menu, item, flags);
    if (a == nullptr) {
        return 0xFFFF;
    }
    UINT state = 0;
    if (a->isSeparator()) {
        state |= MF_SEPARATOR;
    }
    if (a->menu()) {
        state |= MF_POPUP;
    }
    if (a->property(kCheckedProperty).toBool()) {
        state |= MF_CHECKED;
    }
    if (!a->isEnabled()) {
        state |= MF_GRAYED;
    }
    return state;
}

UINT GetMenuItemID(HMENU menu, int position) {
    if (position < 0) {
        return 0xFFFF;
    }
    QAction* a = itemAt(menu, static_cast<UINT>(position), MF_BYPOSITION);
    if (a == nullptr || a->menu() || a->isSeparator()) {
        return 0xFFFF;
    }
    return static_cast<UINT>(a->property(kCommandProperty).toUInt());
}
