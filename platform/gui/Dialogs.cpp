// SPDX-License-Identifier: GPL-3.0-or-later
// Modal dialogs from templates. DialogBox makes the dialog window and its controls, sends
// WM_INITDIALOG, asks for each control's colours, shows the dialog and runs a loop of ours on the one
// queue until EndDialog ends it. EndDialog hides the dialog at once; when it ends a dialog whose loop
// is not the innermost, that loop returns as soon as control comes back to it.
#include "platform/gui/Dialogs.h"
#include "platform/gui/DialogNavigation.h"
#include "platform/gui/FontWarmUp.h"
#include "platform/gui/FrameHints.h"
#include "platform/gui/ModalStack.h"

#include "platform/gui/AutomationHooks.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Cp1252.h"
#include "platform/gui/Resources.h"
#include "platform/gui/Widgets.h"

#include "platform/gdi/Surface.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include <algorithm>
#include <cstdio>
#include <map>

namespace platform::gui {
namespace {

constexpr const char* kDialogClass = "Dialog";

QSize baseUnitsOf(const FontSpec& wanted, QFont& font) {
    if (wanted.system) {
        font = platform::gdi::toQFont(platform::gdi::systemFont()).value_or(QFont());
        return platform::gdi::systemFontCharSize();
    }
    font = platform::gdi::templateFont(wanted.face.c_str(), wanted.points);
    return platform::gdi::averageCharSize(font);
}

QRect toPixels(QSize units, int x, int y, int cx, int cy) {
    // The edges are converted, not the size: controls that meet in dialog units meet in pixels, with
    // no gap or overlap left by rounding.
    int left = x * units.width() / 4;
    int top = y * units.height() / 8;
    int right = (x + cx) * units.width() / 4;
    int bottom = (y + cy) * units.height() / 8;
    return QRect(left, top, right - left, bottom - top);
}

bool quitPending() {
    MSG m{};
    return PeekMessage(&m, 0, WM_QUIT, WM_QUIT, PM_NOREMOVE) && m.message == WM_QUIT;
}

std::map<int, HWND> controlsOf(HWND dialog) {
    std::map<int, HWND> controls;
    for (HWND wnd : ownWindows()) {
        const WindowInfo* info = windowInfo(wnd);
        if (info != nullptr && info->parent == dialog && (info->style & WS_CHILD)) {
            controls.emplace(info->id, wnd);
        }
    }
    return controls;
}

// The dialog window's procedure: the dialog procedure first, then what the dialog manager does by
// default. A close from the window manager reaches the procedure as WM_CLOSE; unanswered, it is the
// Cancel command.
LRESULT dialogWindowProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Host* h = host(wnd);
    DLGPROC proc = h && h->dialog ? h->dialog->proc : nullptr;
    if (msg == WM_PAINT && h != nullptr) {
        h->beganPaint = false;
    }
    BOOL answered = proc ? proc(wnd, msg, wParam, lParam) : FALSE;
    if (msg == WM_CTLCOLOR) {
        return static_cast<WORD>(answered); // the brush, or 0 for the default colours
    }
    if (answered) {
        return answered;
    }
    switch (msg) {
    case WM_PAINT:
        if (Host* after = host(wnd); after && !after->beganPaint) {
            after->invalid = QRegion();
            after->eraseInvalid = false;
        }
        return 0;
    case WM_CLOSE:
        PostMessage(wnd, WM_COMMAND, IDCANCEL, 0);
        return 0;
    case WM_SETTEXT:
    case WM_GETTEXT:
        return DefWindowProc(wnd, msg, wParam, lParam);
    default:
        return 0;
    }
}

void askColours(HWND dialog) {
    for (HWND control : controlsInOrder(dialog)) {
        Host* c = host(control);
        if (c == nullptr || !c->control) {
            continue;
        }
        HDC dc = platform::gdi::createAttributeDC();
        COLORREF textBefore = GetTextColor(dc);
        LRESULT brush = SendMessage(dialog, WM_CTLCOLOR, dc, MAKELONG(control, static_cast<WORD>(colourRequestKind(*c))));
        if (brush != 0 && host(control) != nullptr) {
            applyControlColours(*c, GetTextColor(dc), GetBkColor(dc), static_cast<HBRUSH>(brush),
                                GetTextColor(dc) != textBefore);
        }
        DeleteDC(dc);
    }
}

HWND firstTabStop(HWND dialog) {
    for (HWND control : controlsInOrder(dialog)) {
        Host* c = host(control);
        if (c && c->widget && c->widget->focusPolicy() == Qt::StrongFocus && c->widget->isEnabled()) {
            return control;
        }
    }
    return 0;
}

void createControls(HWND dialog, const DialogState& state, HINSTANCE instance) {
    for (const ControlTemplate& t : state.tpl->controls) {
        QRect r = toPixels(state.baseUnits, t.x, t.y, t.cx, t.cy);
        DWORD style = WS_CHILD | WS_VISIBLE | (t.has(OptTabStop) ? WS_TABSTOP : 0) | (t.has(OptGroup) ? WS_GROUP : 0) |
                      (t.has(OptBorder) ? WS_BORDER : 0) | (t.has(OptVScroll) ? WS_VSCROLL : 0);
        WORD id = t.id < 0 ? WORD{0xFFFF} : static_cast<WORD>(t.id);
        CreateWindow(controlClassName(t.kind), t.text.c_str(), style, r.x(), r.y(), r.width(), r.height(), dialog,
                     static_cast<HMENU>(id), instance, const_cast<ControlTemplate*>(&t));
    }
}

bool takesInput(ControlKind kind) {
    return kind == ControlKind::Edit || kind == ControlKind::MultiEdit || kind == ControlKind::List ||
           kind == ControlKind::DropDown;
}

bool hasControlId(const Host& c) { return c.control->id != 0xFFFF && c.control->id != -1; }

// Names `field` by `label`: the label's buddy (its mnemonic's target) and, for a field that takes
// input, the field's name for screen readers.
void nameBy(QLabel* label, QWidget* field, bool input) {
    label->setBuddy(field);
    if (input) {
        field->setAccessibleName(label->text().remove(QLatin1Char('&')).trimmed());
    }
}

// A caption label (no id, no mnemonic, naming nothing yet) that stands on the field's row and ends
// at or before the field's left edge; the nearest one. Templates that set a column of captions
// beside a column of fields list all captions first, so their order alone pairs them wrongly.
QLabel* captionBeside(const std::vector<HWND>& controls, const QWidget* field) {
    const QRect f = field->geometry();
    const int row = f.top() + f.height() / 2;
    QLabel* best = nullptr;
    for (HWND control : controls) {
        Host* c = host(control);
        if (c == nullptr || !c->control || !c->widget || c->control->kind != ControlKind::Label || hasControlId(*c))
            continue;
        auto* label = qobject_cast<QLabel*>(c->widget.data());
        if (label == nullptr || label->buddy() != nullptr || label->text().contains(QLatin1Char('&')))
            continue;
        const QRect l = label->geometry();
        if (row < l.top() || row > l.bottom() || l.right() > f.left())
            continue;
        if (best == nullptr || l.right() > best->geometry().right())
            best = label;
    }
    return best;
}

// Captions beside their fields name them first. Then, in the template's order, a label followed by
// a control that takes input names that control, for screen readers (and for a mnemonic in the
// label, as the dialog manager gives one), and a caption label (one without an id) followed by a
// value (a static text with an id) is that value's label.
void labelControls(HWND dialog) {
    const std::vector<HWND> controls = controlsInOrder(dialog);
    std::vector<const QWidget*> named;
    for (HWND control : controls) {
        Host* c = host(control);
        if (c == nullptr || !c->control || !c->widget)
            continue;
        ControlKind kind = c->control->kind;
        bool value = kind == ControlKind::Label && hasControlId(*c);
        if (!takesInput(kind) && !value)
            continue;
        if (QLabel* caption = captionBeside(controls, c->widget)) {
            nameBy(caption, c->widget, takesInput(kind));
            named.push_back(c->widget);
        }
    }
    auto isNamed = [&named](const QWidget* w) { return std::find(named.begin(), named.end(), w) != named.end(); };

    QLabel* label = nullptr;
    bool labelHasId = false;
    for (HWND control : controls) {
        Host* c = host(control);
        if (c == nullptr || !c->control || !c->widget) {
            continue;
        }
        ControlKind kind = c->control->kind;
        bool hasId = hasControlId(*c);
        if (kind == ControlKind::Label) {
            if (label != nullptr && !labelHasId && hasId && label->buddy() == nullptr && !isNamed(c->widget)) {
                label->setBuddy(c->widget);
                label = nullptr;
                continue;
            }
            label = qobject_cast<QLabel*>(c->widget.data());
            if (label != nullptr && label->buddy() != nullptr)
                label = nullptr; // already names the field beside it
            labelHasId = hasId;
            continue;
        }
        if (label != nullptr && takesInput(kind) && !isNamed(c->widget)) {
            nameBy(label, c->widget, true);
        }
        label = nullptr;
    }
}

void endLoop(Host& h, int result) {
    DialogState& d = *h.dialog;
    d.ended = true;
    d.result = result;
    if (h.frame) {
        h.frame->hide();
    }
    if (d.ownerBlocked) {
        d.ownerBlocked = false;
        unblockOwner(d.owner);
    }
    wakeLoop();
}

} // namespace

std::vector<HWND> controlsInOrder(HWND dialog) {
    std::vector<HWND> controls;
    for (HWND wnd : ownWindows()) {
        const WindowInfo* info = windowInfo(wnd);
        if (info != nullptr && info->parent == dialog && (info->style & WS_CHILD)) {
            controls.push_back(wnd);
        }
    }
    return controls;
}

bool isDialogClass(const std::string& className) { return className == kDialogClass; }

void registerDialogClass() {
    static bool registered = false;
    if (registered) {
        return;
    }
    registered = true;
    WNDCLASS wc{};
    wc.lpfnWndProc = &dialogWindowProc;
    wc.lpszClassName = kDialogClass;
    RegisterClass(&wc);
    registerControlClasses();
}

void createDialogHost(Host& h, const WindowInfo& info) {
    h.kind = HostKind::Dialog;
    const auto* state = static_cast<const DialogState*>(info.createParam);
    h.dialog = std::make_unique<DialogState>(state ? *state : DialogState{});
    Host* owner = topHost(info.parent);
    Qt::WindowFlags flags = dialogFrameFlags((info.style & WS_SYSMENU) != 0);
    auto* window = new ClientWidget(h.hwnd, owner ? owner->topWidget() : nullptr, flags);
    h.frame = window;
    h.client = window;
    window->setWindowTitle(fromCp1252(info.title));
    setFrameBoxes(window, FrameBoxes{(info.style & WS_SYSMENU) != 0});
    window->setFont(h.dialog->font);
    window->move(info.x, info.y);
    window->setFixedSize(std::max(info.width, 1), std::max(info.height, 1));
    QImage surface(window->size(), QImage::Format_RGB32);
    surface.fill(window->palette().window().color());
    h.surface = surface;
}

void dialogDestroyed(Host& h) {
    if (h.dialog && h.dialog->ownerBlocked) {
        h.dialog->ownerBlocked = false;
        unblockOwner(h.dialog->owner);
    }
}

bool pumpOnce() {
    MSG msg{};
    if (!GetMessage(&msg, 0, 0, 0)) {
        PostQuitMessage(static_cast<int>(msg.wParam)); // the outer loops end too
        return false;
    }
    if (msg.hwnd == 0 && msg.message == WM_NULL) {
        return true;
    }
    TranslateMessage(&msg);
    DispatchMessage(&msg);
    return true;
}

bool dialogKey(Host& dialog, QWidget* receiver, QKeyEvent* event) {
    if (navigationKey(dialog, receiver, event)) {
        return true;
    }
    int key = event->key();
    Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (mods != Qt::NoModifier) {
        return false;
    }
    if (key == Qt::Key_Escape) {
        // The Cancel command, with the control of id 2 when the dialog has one.
        PostMessage(dialog.hwnd, WM_COMMAND, IDCANCEL, MAKELONG(GetDlgItem(dialog.hwnd, IDCANCEL), BN_CLICKED));
        return true;
    }
    if (key != Qt::Key_Return && key != Qt::Key_Enter) {
        return false;
    }
    QWidget* focus = receiver;
    for (QWidget* w = receiver; w != nullptr && w != dialog.frame; w = w->parentWidget()) {
        if (qobject_cast<QPlainTextEdit*>(w) != nullptr) {
            return false; // a multi-line edit takes Enter as a line break
        }
    }
    // The focused push button's command, else the default push button's, else IDOK with no control.
    Host* focused = hostOfWidget(focus);
    if (focused && focused->control && qobject_cast<QPushButton*>(focused->widget.data()) &&
        GetParent(focused->hwnd) == dialog.hwnd) {
        PostMessage(dialog.hwnd, WM_COMMAND, static_cast<WPARAM>(focused->control->id), MAKELONG(focused->hwnd, BN_CLICKED));
        return true;
    }
    for (HWND control : controlsInOrder(dialog.hwnd)) {
        Host* c = host(control);
        if (c && c->control && c->control->defaultButton && c->widget && c->widget->isEnabled()) {
            PostMessage(dialog.hwnd, WM_COMMAND, static_cast<WPARAM>(c->control->id), MAKELONG(control, BN_CLICKED));
            return true;
        }
    }
    PostMessage(dialog.hwnd, WM_COMMAND, IDOK, 0);
    return true;
}

} // namespace platform::gui

using namespace platform::gui;

int DialogBox(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc) {
    finishFontWarmUp();
    registerDialogClass();
    const DialogTemplate* tpl = findDialogTemplate(templateName);
    if (tpl == nullptr) {
        std::string name = IS_INTRESOURCE(templateName)
                               ? std::to_string(reinterpret_cast<std::uintptr_t>(templateName))
                               : std::string(templateName == nullptr ? "(none)" : templateName);
        std::fprintf(stderr, "DialogBox: the program has no dialog template %s\n", name.c_str());
        return -1;
    }
    if (proc == nullptr || quitPending()) {
        return -1;
    }
    DialogState state;
    state.tpl = tpl;
    state.proc = proc;
    state.owner = owner;
    state.baseUnits = baseUnitsOf(tpl->font, state.font);

    // The template's place is relative to the owner's client area.
    // The dialog's place and its size each on their own: it meets no other window in dialog units.
    QRect r(toPixels(state.baseUnits, tpl->x, tpl->y, 0, 0).topLeft(),
            toPixels(state.baseUnits, 0, 0, tpl->cx, tpl->cy).size());
    Host* ownerHost = host(owner);
    QPoint origin = ownerHost ? clientOrigin(*ownerHost) : QPoint(0, 0);
    DWORD style = WS_POPUP | WS_CAPTION | (tpl->sysMenu ? WS_SYSMENU : 0);
    blockOwner(owner);
    state.ownerBlocked = true;
    HWND dialog = CreateWindow(kDialogClass, tpl->caption.c_str(), style, origin.x() + r.x(), origin.y() + r.y(),
                               r.width(), r.height(), owner, 0, instance, &state);
    Host* h = host(dialog);
    if (h == nullptr) {
        unblockOwner(owner);
        return -1;
    }
    createControls(dialog, *h->dialog, instance);

    labelControls(dialog);
    HWND focus = firstTabStop(dialog);
    LRESULT setFocus = SendMessage(dialog, WM_INITDIALOG, focus, 0);
    h = host(dialog);
    if (h != nullptr && !h->dialog->ended) {
        askColours(dialog);
        // A first stop in a radio group is the button the procedure has just checked, if any.
        focus = focus != 0 ? groupStop(focus) : focus;
        if (setFocus && focus != 0) {
            SetFocus(focus);
        }
        ShowWindow(dialog, SW_SHOW);
        if (h->frame) {
            h->frame->activateWindow();
            raiseWindow(h->frame);
            if (setFocus && focus != 0) {
                SetFocus(focus);
            }
            showFocusMark(h->frame);
            modalOpened(h->frame);
        }
        if (const auto& hook = automationHooks().dialogOpened) {
            hook(dialog);
        }
    }
    runModalLoop([dialog] {
        Host* d = host(dialog);
        return d == nullptr || d->dialog->ended;
    });
    int result = -1;
    if (Host* d = host(dialog)) {
        modalClosed(d->frame);
        result = d->dialog->ended ? d->dialog->result : -1;
        DestroyWindow(dialog);
    }
    if (Host* o = topHost(owner); o && o->topWidget() && o->topWidget()->isVisible()) {
        o->topWidget()->activateWindow();
    }
    return result;
}

void EndDialog(HWND dialog, int result) {
    Host* h = host(dialog);
    if (h == nullptr || !h->dialog || h->dialog->ended) {
        return;
    }
    endLoop(*h, result);
}

FARPROC MakeProcInstance(FARPROC proc, HINSTANCE) { return proc; }
void FreeProcInstance(FARPROC) {}

HWND GetDlgItem(HWND dialog, int id) {
    auto controls = controlsOf(dialog);
    auto it = controls.find(static_cast<int>(static_cast<WORD>(id)));
    return it == controls.end() ? HWND{0} : it->second;
}

int GetDlgCtrlID(HWND control) { return GetWindowWord(control, GWW_ID); }

void SetDlgItemText(HWND dialog, int id, LPCSTR text) {
    if (HWND control = GetDlgItem(dialog, id)) {
        SetWindowText(control, text);
    }
}

int GetDlgItemText(HWND dialog, int id, LPSTR buffer, int size) {
    if (buffer != nullptr && size > 0) {
        buffer[0] = '\0';
    }
    HWND control = GetDlgItem(dialog, id);
    return control ? GetWindowText(control, buffer, size) : 0;
}

void SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
    std::string text = isSigned ? std::to_string(static_cast<std::int16_t>(value)) : std::to_string(value);
    SetDlgItemText(dialog, id, text.c_str());
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam) {
    HWND control = GetDlgItem(dialog, id);
    return control ? SendMessage(control, msg, wParam, lParam) : 0;
}

void CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId) {
    for (int id = firstId; id <= lastId; ++id) {
        if (HWND control = GetDlgItem(dialog, id)) {
            SendMessage(control, BM_SETCHECK, id == checkId ? BST_CHECKED : BST_UNCHECKED, 0);
        }
    }
}

void CheckDlgButton(HWND dialog, int id, UINT check) {
    if (HWND control = GetDlgItem(dialog, id)) {
        SendMessage(control, BM_SETCHECK, check, 0);
    }
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
    HWND control = GetDlgItem(dialog, id);
    return control ? static_cast<UINT>(SendMessage(control, BM_GETCHECK, 0, 0)) : 0;
}

LONG GetDialogBaseUnits() {
    QSize units = platform::gdi::systemFontCharSize();
    return MAKELONG(static_cast<WORD>(units.width()), static_cast<WORD>(units.height()));
}

LRESULT DefDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(dialog, msg, wParam, lParam);
}
