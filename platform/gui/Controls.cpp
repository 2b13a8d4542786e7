// SPDX-License-Identifier: GPL-3.0-or-later
// The controls of dialogs: each is a real Qt widget of its kind, with its text as the widget's text;
// the window class procedure answers the control messages. Notifications to the dialog are posted,
// so that a dialog procedure (which may run another dialog) runs from the queue, outside Qt's event
// code.
#include "platform/gui/Controls.h"

#include "platform/gui/ControlMessages.h"
#include "platform/gui/ControlWidgets.h"
#include "platform/gui/Cp1252.h"
#include "platform/gui/EditWidgets.h"
#include "platform/gui/ListBox.h"
#include "platform/gui/ListKeys.h"

#include "platform/gdi/Surface.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include <array>

namespace platform::gui {
namespace {

// Turns window messages into calls on Qt widgets and widget signals back into WM_COMMAND.
// registerControlClasses ties the class names to one shared procedure. createControlHost then
// fills the Host with a ControlState and the widget that makeWidget builds. After that,
// controlWindowProc answers text and font messages itself and passes the rest on by widget type.
// The signal handlers keep the window handle and look the Host up again when they fire. The colour
// functions work on the same Host: one picks the request kind, the other puts the answer in the
// widget's palette.
constexpr std::array<const char*, 5> kClassNames = {"Static", "Edit", "ListBox", "ComboBox", "Button"};
// Kept apart from kClassNames, so registration and isControlClass each handle it in a step of
// their own.
constexpr const char* kArrowsClass = "ScrollBar";

// The id travels in wParam; lParam holds the control's handle in its low word and the notification
// code in its high word. The host must already have its ControlState, since the id is read from
// there.
void notify(const Host& h, UINT code) {
    PostMessage(GetParent(h.hwnd), WM_COMMAND, static_cast<WPARAM>(h.control->id), MAKELONG(h.hwnd, code));
}

// Used when a control is created without a template. The comparison is exact, including case, and
// any unlisted name, "Static" among them, gives a label. A class name can't tell the variants
// apart, so "Edit" gives the single-line kind and "Button" a plain push button; MultiEdit, Radio,
// DefButton and GroupBox need a template.
ControlKind kindOfClass(const std::string& className) {
    if (className == "Edit") {
        return ControlKind::Edit;
    }
    if (className == "ListBox") {
        return ControlKind::List;
    }
    if (className == "ComboBox") {
        return ControlKind::DropDown;
    }
    if (className == "Button") {
        return ControlKind::Button;
    }
    if (className == kArrowsClass) {
        return ControlKind::Arrows;
    }
    return ControlKind::Label;
}

// ---- Texts of each kind ----

std::string widgetText(const Host& h) {
    // The widget's own type decides here, not the stored control kind. Lists and arrow pairs match
    // none of the casts and give an empty string.
    QWidget* w = h.widget;
    if (auto* label = qobject_cast<QLabel*>(w)) {
        return toCp1252(label->text());
    }
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        return toCp1252(edit->text());
    }
    if (auto* edit = dynamic_cast<PlainEdit*>(w)) {
        return toCp1252(edit->storedText()); // line breaks as CR LF
    }
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        // The item's stored bytes are returned rather than its displayed text converted back; with
        // nothing selected the text is empty.
        return combo->currentIndex() < 0 ? std::string() : itemText(combo->currentData(kItemTextRole));
    }
    if (auto* group = qobject_cast<QGroupBox*>(w)) {
        return toCp1252(group->title());
    }
    if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        return toCp1252(button->text());
    }
    return {};
}

// Counterpart of widgetText, except that drop-downs are left alone here: their text comes from the
// selected item, so there is nothing to set.
void setWidgetText(Host& h, const char* text) {
    QWidget* w = h.widget;
    QString unicode = fromCp1252(text);
    if (auto* label = qobject_cast<QLabel*>(w)) {
        label->setText(unicode);
    } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        edit->setText(unicode);
        // QLineEdit::setText leaves the cursor at the end, which would scroll a long text to its
        // tail; moving it to 0 shows the beginning.
        edit->setCursorPosition(0);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
        // The document takes single LF breaks, while widgetText gives CR LF back, so callers see
        // the same line breaks in both directions.
        plain->setPlainText(unicode.replace(QLatin1String("\r\n"), QLatin1String("\n")));
    } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
        group->setTitle(unicode);
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        button->setText(unicode);
    }
}

LRESULT controlWindowProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Host* h = host(wnd);
    // A message can arrive before createControlHost has filled in both the state and the widget;
    // the code below uses both without checking again.
    if (h == nullptr || !h->widget || !h->control) {
        return DefWindowProc(wnd, msg, wParam, lParam);
    }
    switch (msg) {
    case WM_SETTEXT:
        setWidgetText(*h, textParam(lParam));
        // The default procedure gets the text as well, but its result is dropped: the answer is
        // TRUE in every case.
        DefWindowProc(wnd, msg, wParam, lParam);
        return TRUE;
    case WM_GETTEXT:
        return copyText(widgetText(*h), lParam, wParam);
    case WM_GETTEXTLENGTH:
        // Counts Windows-1252 bytes of the same string WM_GETTEXT copies, without the terminator.
        // In a multi-line edit a line break counts as two, so "a", a break and "b" give 4.
        return static_cast<LRESULT>(widgetText(*h).size());
    case WM_SETFONT:
        // A handle that yields no font changes neither the widget nor the stored handle, so
        // WM_GETFONT keeps reporting the last font that was applied.
        if (auto font = platform::gdi::toQFont(static_cast<HFONT>(wParam))) {
            h->widget->setFont(*font);
            h->control->font = static_cast<HFONT>(wParam);
        }
        return 0;
    case WM_GETFONT:
        return h->control->font;
    case WM_ENABLE:
        return 0;
    default:
        break;
    }
    // The messages common to all kinds are done by now; what is left depends on the widget.
    // Labels, group boxes and arrow pairs have no handler of their own and end in DefWindowProc.
    if (auto* list = dynamic_cast<ListBox*>(h->widget.data())) {
        return listMessage(*h, list, msg, wParam, lParam);
    }
    if (auto* combo = qobject_cast<QComboBox*>(h->widget)) {
        return comboMessage(*h, combo, msg, wParam, lParam);
    }
    if (qobject_cast<QLineEdit*>(h->widget) || qobject_cast<QPlainTextEdit*>(h->widget)) {
        return editMessage(*h, msg, wParam, lParam);
    }
    if (qobject_cast<QAbstractButton*>(h->widget)) {
        return buttonMessage(*h, msg, wParam, lParam);
    }
    return DefWindowProc(wnd, msg, wParam, lParam);
}

// Without the tab stop option, edits, lists and buttons can still take the focus by a click; with
// it they take it by Tab as well.
Qt::FocusPolicy focusPolicy(const ControlTemplate& t) {
    switch (t.kind) {
    case ControlKind::Label:
    case ControlKind::GroupBox:
        return Qt::NoFocus;
    case ControlKind::Arrows:
        // Like a scroll bar: a tab stop when its template makes it one, never taken by a click.
        return t.has(OptTabStop) ? Qt::TabFocus : Qt::NoFocus;
    default:
        return t.has(OptTabStop) ? Qt::StrongFocus : Qt::ClickFocus;
    }
}

// Builds the widget but does not place, show or enable it; createControlHost does that. Each
// handler captures the window handle instead of the Host, so a signal that comes when the handle
// has no host any more is dropped. The widget is also the context of its connections, so they end
// with it.
QWidget* makeWidget(Host& h, const ControlTemplate& t, QWidget* parent) {
    QString text = fromCp1252(t.text);
    HWND wnd = h.hwnd;
    switch (t.kind) {
    case ControlKind::Label: {
        auto* label = new QLabel(parent);
        // Set before the text, so that a label containing something like "<b>" shows those
        // characters instead of being read as rich text.
        label->setTextFormat(Qt::PlainText);
        label->setText(text);
        label->setWordWrap(!t.has(OptNoWrap));
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        if (t.has(OptBorder)) {
            label->setFrameStyle(QFrame::Box | QFrame::Plain);
        }
        return label;
    }
    case ControlKind::Edit: {
        auto* edit = new LineEdit(parent);
        edit->setText(text);
        edit->setFrame(t.has(OptBorder));
        // textEdited fires for the user's changes but not for setText, so a WM_SETTEXT from the
        // program does not come back as EN_CHANGE.
        QObject::connect(edit, &QLineEdit::textEdited, edit, [wnd] {
            if (Host* c = host(wnd)) {
                notify(*c, EN_CHANGE);
            }
        });
        return edit;
    }
    case ControlKind::MultiEdit: {
        auto* edit = new PlainEdit(parent, t.has(OptKeepSelection));
        edit->setPlainText(text);
        if (!t.has(OptBorder)) {
            edit->setFrameStyle(QFrame::NoFrame);
        }
        if (!t.has(OptVScroll)) {
            edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        }
        return edit;
    }
    case ControlKind::List: {
        auto* list = new ListBox(parent);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        // Every item is one line of the list's font, as in a list box: the view then lays out a long list
        // without measuring each item's text.
        list->setUniformItemSizes(true);
        list->setVerticalScrollBarPolicy(t.has(OptVScroll) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        if (!t.has(OptBorder)) {
            list->setFrameStyle(QFrame::NoFrame);
        }
        // Without this option the list works normally but reports neither selection changes nor
        // double clicks.
        if (t.has(OptNotify)) {
            list->onSelectionChanged = [wnd] {
                if (Host* c = host(wnd)) {
                    notify(*c, LBN_SELCHANGE);
                }
            };
            QObject::connect(list, &QAbstractItemView::doubleClicked, list, [wnd] {
                if (Host* c = host(wnd)) {
                    notify(*c, LBN_DBLCLK);
                }
            });
        }
        return list;
    }
    case ControlKind::DropDown: {
        auto* combo = new DropDownBox(parent);
        combo->setEditable(false);
        // activated comes from a user's choice, even of the item already selected, and not from a
        // selection set by the program.
        QObject::connect(combo, &QComboBox::activated, combo, [wnd] {
            if (Host* c = host(wnd)) {
                notify(*c, CBN_SELCHANGE);
            }
        });
        return combo;
    }
    case ControlKind::Radio: {
        auto* radio = new ManualRadioButton(text, parent);
        // The click leaves the checked state as it was, so the dialog must set the mark itself
        // when it gets BN_CLICKED.
        QObject::connect(radio, &QAbstractButton::clicked, radio, [wnd] {
            if (Host* c = host(wnd)) {
                notify(*c, BN_CLICKED);
            }
        });
        return radio;
    }
    case ControlKind::GroupBox:
        return new GroupFrame(text, parent);
    case ControlKind::Button:
    case ControlKind::DefButton: {
        auto* button = new QPushButton(text, parent);
        // An auto-default button would take over the default role on getting the focus; switching
        // this off leaves that role to the DefButton kind.
        button->setAutoDefault(false);
        button->setDefault(t.kind == ControlKind::DefButton);
        QObject::connect(button, &QAbstractButton::clicked, button, [wnd] {
            if (Host* c = host(wnd)) {
                notify(*c, BN_CLICKED);
            }
        });
        return button;
    }
    case ControlKind::Arrows:
        return new ArrowPair(wnd, parent);
    }
    return nullptr;
}

} // namespace

// Later calls return at once, so callers need not keep track of whether the classes exist.
void registerControlClasses() {
    static bool registered = false;
    if (registered) {
        return;
    }
    registered = true;
    for (const char* name : kClassNames) {
        WNDCLASS wc{};
        wc.lpfnWndProc = &controlWindowProc;
        wc.lpszClassName = name;
        RegisterClass(&wc);
    }
    WNDCLASS wc{};
    wc.lpfnWndProc = &controlWindowProc;
    wc.lpszClassName = kArrowsClass;
    RegisterClass(&wc);
}

bool isControlClass(const std::string& className) {
    if (className == kArrowsClass) {
        return true;
    }
    for (const char* name : kClassNames) {
        if (className == name) {
            return true;
        }
    }
    return false;
}

// Several kinds share a class: radio buttons, group boxes and both push buttons all give "Button".
// The kind therefore can't be recovered from the name and has to travel in the template.
const char* controlClassName(ControlKind kind) {
    switch (kind) {
    case ControlKind::Label:
        return "Static";
    case ControlKind::Edit:
    case ControlKind::MultiEdit:
        return "Edit";
    case ControlKind::List:
        return "ListBox";
    case ControlKind::DropDown:
        return "ComboBox";
    case ControlKind::Arrows:
        return kArrowsClass;
    default:
        return "Button";
    }
}

// The creation parameter must be null or point to a ControlTemplate that lives until this returns;
// the state keeps copies of its values, not the pointer. The ControlState is made before the
// widget, so it is in place before any signal can lead to notify.
void createControlHost(Host& h, const WindowInfo& info) {
    h.kind = HostKind::Control;
    ControlTemplate fallback;
    const auto* t = static_cast<const ControlTemplate*>(info.createParam);
    if (t == nullptr) {
        fallback.kind = kindOfClass(info.className);
        fallback.id = info.id;
        fallback.text = info.title;
        t = &fallback;
    }
    h.control = std::make_unique<ControlState>();
    h.control->kind = t->kind;
    // The id comes from the window, even when the template carries one too.
    h.control->id = info.id;
    h.control->options = t->options;
    h.control->defaultButton = t->kind == ControlKind::DefButton;
    Host* parent = host(info.parent);
    // The control goes into the parent's client widget, so its coordinates count from there. With
    // no such parent the widget has no Qt parent either.
    QWidget* parentWidget = parent && parent->client ? static_cast<QWidget*>(parent->client.data()) : nullptr;
    QWidget* w = makeWidget(h, *t, parentWidget);
    h.widget = w;
    tagWidget(w, h.hwnd);
    w->setFocusPolicy(focusPolicy(*t));
    int height = info.height;
    if (t->kind == ControlKind::DropDown) {
        // The template's height holds the dropped list; the closed box takes its natural height.
        height = std::min(info.height, w->sizeHint().height());
        static_cast<DropDownBox*>(w)->setListHeight(info.height - height);
    }
    if (auto* list = qobject_cast<QAbstractItemView*>(w); list != nullptr && t->kind == ControlKind::List) {
        keepClassicListKeys(list);
    }
    // A zero or negative width or height becomes one pixel.
    w->setGeometry(info.x, info.y, std::max(info.width, 1), std::max(height, 1));
    if (t->has(OptDisabled) || (info.style & WS_DISABLED)) {
        w->setEnabled(false);
    }
    // A child added to a parent that is already on screen stays hidden until it is shown
    // explicitly.
    if (info.style & WS_VISIBLE) {
        w->show();
    }
}

UINT colourRequestKind(const Host& control) {
    // A host without a ControlState is treated as a label.
    switch (control.control ? control.control->kind : ControlKind::Label) {
    case ControlKind::Edit:
    case ControlKind::MultiEdit:
        return CTLCOLOR_EDIT;
    case ControlKind::List:
    case ControlKind::DropDown:
        return CTLCOLOR_LISTBOX;
    case ControlKind::Radio:
    case ControlKind::Button:
    case ControlKind::DefButton:
    case ControlKind::GroupBox:
        return CTLCOLOR_BTN;
    case ControlKind::Arrows:
        return CTLCOLOR_SCROLLBAR;
    default:
        return CTLCOLOR_STATIC;
    }
}

void applyControlColours(Host& control, COLORREF text, COLORREF background, HBRUSH brush, bool useText) {
    QWidget* w = control.widget;
    if (w == nullptr) {
        return;
    }
    // Starting from the widget's present palette keeps the roles not set below, including the text
    // colours when useText is false.
    QPalette palette = w->palette();
    if (useText) {
        QColor colour = platform::gdi::toQColor(text);
        palette.setColor(QPalette::WindowText, colour);
        palette.setColor(QPalette::Text, colour);
        palette.setColor(QPalette::ButtonText, colour);
    }
    QBrush fill(platform::gdi::toQColor(background));
    // The brush wins over the background colour, unless it can't be converted or paints nothing;
    // then the plain colour stays.
    if (auto b = platform::gdi::toQBrush(brush); b && b->style() != Qt::NoBrush) {
        fill = *b;
    }
    // Both roles are set because labels paint their background from Window, while edits and lists
    // use Base.
    palette.setBrush(QPalette::Window, fill);
    palette.setBrush(QPalette::Base, fill);
    w->setPalette(palette);
    // A radio button fills its background from the button role by default: its background is the
    // brush too, as a label's is.
    if (qobject_cast<QRadioButton*>(w) != nullptr) {
        w->setBackgroundRole(QPalette::Window);
    }
    w->setAutoFillBackground(true);
}

} // namespace platform::gui
