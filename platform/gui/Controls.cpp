// The controls of dialogs: each is a real Qt widget of its kind, with its text as the widget's text;
// the window class procedure answers the control messages. Notifications to the dialog are posted,
// so that a dialog procedure (which may run another dialog) runs from the queue, outside Qt's event
// code.
#include "platform/gui/Controls.h"

#include "platform/gui/ControlWidgets.h"
#include "platform/gui/Cp1252.h"
#include "platform/gui/TextOrder.h"

#include "platform/gdi/Surface.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include <array>
#include <cstring>

namespace platform::gui {
namespace {

constexpr std::array<const char*, 5> kClassNames = {"Static", "Edit", "ListBox", "ComboBox", "Button"};
constexpr const char* kArrowsClass = "ScrollBar";
constexpr int kTextRole = Qt::UserRole; // an item's Windows-1252 bytes

void notify(const Host& h, UINT code) {
    PostMessage(GetParent(h.hwnd), WM_COMMAND, static_cast<WPARAM>(h.control->id), MAKELONG(h.hwnd, code));
}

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

std::string itemText(const QVariant& data) {
    QByteArray bytes = data.toByteArray();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// The place of a new item in a sorted list: after every item that sorts before it or equal to it.
template <class TextAt> int sortedPlace(int count, std::string_view text, TextAt textAt) {
    int lo = 0;
    int hi = count;
    while (lo < hi) {
        int mid = (lo + hi) / 2;
        if (compareText(textAt(mid), text) <= 0) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    return lo;
}

LRESULT copyText(const std::string& text, LPARAM buffer, WPARAM size) {
    char* out = reinterpret_cast<char*>(buffer);
    if (out == nullptr || size == 0) {
        return 0;
    }
    std::size_t n = std::min(text.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
    return static_cast<LRESULT>(n);
}

// LB_GETTEXT and CB_GETLBTEXT give the whole item: the buffer must hold it.
LRESULT copyWholeText(const std::string& text, LPARAM buffer) {
    char* out = reinterpret_cast<char*>(buffer);
    if (out == nullptr) {
        return LB_ERR;
    }
    std::memcpy(out, text.c_str(), text.size() + 1);
    return static_cast<LRESULT>(text.size());
}

const char* textParam(LPARAM lParam) {
    const char* text = reinterpret_cast<const char*>(lParam);
    return text == nullptr ? "" : text;
}

// ---- Texts of each kind ----

std::string widgetText(const Host& h) {
    QWidget* w = h.widget;
    if (auto* label = qobject_cast<QLabel*>(w)) {
        return toCp1252(label->text());
    }
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        return toCp1252(edit->text());
    }
    if (auto* edit = qobject_cast<QPlainTextEdit*>(w)) {
        // Line breaks are the two characters CR LF, as the program stores them.
        return toCp1252(edit->toPlainText().replace(QLatin1Char('\n'), QLatin1String("\r\n")));
    }
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        return combo->currentIndex() < 0 ? std::string() : itemText(combo->currentData(kTextRole));
    }
    if (auto* group = qobject_cast<QGroupBox*>(w)) {
        return toCp1252(group->title());
    }
    if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        return toCp1252(button->text());
    }
    return {};
}

void setWidgetText(Host& h, const char* text) {
    QWidget* w = h.widget;
    QString unicode = fromCp1252(text);
    if (auto* label = qobject_cast<QLabel*>(w)) {
        label->setText(unicode);
    } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        edit->setText(unicode);
        edit->setCursorPosition(0);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
        plain->setPlainText(unicode.replace(QLatin1String("\r\n"), QLatin1String("\n")));
    } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
        group->setTitle(unicode);
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        button->setText(unicode);
    }
}

// ---- List boxes ----

LRESULT listMessage(Host& h, QListWidget* list, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto textAt = [list](int row) { return itemText(list->item(row)->data(kTextRole)); };
    QSignalBlocker quiet(list); // changes made by the program send no notifications
    switch (msg) {
    case LB_ADDSTRING:
    case LB_INSERTSTRING: {
        std::string text = textParam(lParam);
        int row = list->count();
        if (msg == LB_INSERTSTRING && static_cast<std::int16_t>(wParam) >= 0) {
            row = std::min<int>(wParam, list->count());
        } else if (msg == LB_ADDSTRING && (h.control->options & OptSort)) {
            row = sortedPlace(list->count(), text, textAt);
        }
        auto* item = new QListWidgetItem(fromCp1252(text));
        item->setData(kTextRole, QByteArray(text.data(), static_cast<qsizetype>(text.size())));
        list->insertItem(row, item);
        return row;
    }
    case LB_DELETESTRING:
        if (wParam >= list->count()) {
            return LB_ERR;
        }
        delete list->takeItem(wParam);
        return list->count();
    case LB_RESETCONTENT:
        list->clear();
        return 0;
    case LB_SETCURSEL:
        list->clearSelection();
        if (static_cast<std::int16_t>(wParam) < 0 || wParam >= list->count()) {
            list->setCurrentRow(-1, QItemSelectionModel::Clear);
            return static_cast<std::int16_t>(wParam) < 0 ? 0 : LB_ERR;
        }
        list->setCurrentRow(wParam, QItemSelectionModel::ClearAndSelect);
        return wParam;
    case LB_GETCURSEL: {
        // The selection the user made; the item that merely has the keyboard focus does not count.
        const auto selected = list->selectedItems();
        return selected.isEmpty() ? LB_ERR : list->row(selected.front());
    }
    case LB_GETTEXT:
        return wParam < list->count() ? copyWholeText(textAt(wParam), lParam) : LB_ERR;
    case LB_GETTEXTLEN:
        return wParam < list->count() ? static_cast<LRESULT>(textAt(wParam).size()) : LB_ERR;
    case LB_GETCOUNT:
        return list->count();
    case LB_FINDSTRING: {
        std::string prefix = textParam(lParam);
        int n = list->count();
        int start = static_cast<std::int16_t>(wParam) < 0 ? 0 : (wParam + 1) % std::max(n, 1);
        for (int i = 0; i < n; ++i) {
            int row = (start + i) % n;
            std::string text = textAt(row);
            if (compareText(text.substr(0, prefix.size()), prefix) == 0) {
                return row;
            }
        }
        return LB_ERR;
    }
    default:
        return DefWindowProc(h.hwnd, msg, wParam, lParam);
    }
}

// ---- Drop-down lists ----

LRESULT comboMessage(Host& h, QComboBox* combo, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto textAt = [combo](int row) { return itemText(combo->itemData(row, kTextRole)); };
    QSignalBlocker quiet(combo);
    switch (msg) {
    case CB_ADDSTRING:
    case CB_INSERTSTRING: {
        std::string text = textParam(lParam);
        int row = combo->count();
        if (msg == CB_INSERTSTRING && static_cast<std::int16_t>(wParam) >= 0) {
            row = std::min<int>(wParam, combo->count());
        } else if (msg == CB_ADDSTRING && (h.control->options & OptSort)) {
            row = sortedPlace(combo->count(), text, textAt);
        }
        int current = combo->currentIndex();
        combo->insertItem(row, fromCp1252(text), QByteArray(text.data(), static_cast<qsizetype>(text.size())));
        // Qt makes the first item current by itself; the list opens with nothing chosen.
        combo->setCurrentIndex(current < 0 ? -1 : (row <= current ? current + 1 : current));
        return row;
    }
    case CB_DELETESTRING:
        if (wParam >= combo->count()) {
            return CB_ERR;
        }
        combo->removeItem(wParam);
        return combo->count();
    case CB_RESETCONTENT:
        combo->clear();
        return 0;
    case CB_GETCOUNT:
        return combo->count();
    case CB_GETCURSEL:
        return combo->currentIndex() < 0 ? CB_ERR : combo->currentIndex();
    case CB_SETCURSEL:
        if (static_cast<std::int16_t>(wParam) < 0 || wParam >= combo->count()) {
            combo->setCurrentIndex(-1);
            return CB_ERR;
        }
        combo->setCurrentIndex(wParam);
        return wParam;
    case CB_GETLBTEXT:
        return wParam < combo->count() ? copyWholeText(textAt(wParam), lParam) : CB_ERR;
    case CB_GETLBTEXTLEN:
        return wParam < combo->count() ? static_cast<LRESULT>(textAt(wParam).size()) : CB_ERR;
    case CB_FINDSTRING: {
        std::string prefix = textParam(lParam);
        for (int row = 0; row < combo->count(); ++row) {
            if (compareText(textAt(row).substr(0, prefix.size()), prefix) == 0) {
                return row;
            }
        }
        return CB_ERR;
    }
    default:
        return DefWindowProc(h.hwnd, msg, wParam, lParam);
    }
}

// ---- Edits and buttons ----

LRESULT editMessage(Host& h, UINT msg, WPARAM wParam, LPARAM lParam) {
    QWidget* w = h.widget;
    switch (msg) {
    case EM_LIMITTEXT:
        if (auto* line = qobject_cast<QLineEdit*>(w)) {
            line->setMaxLength(wParam == 0 ? 32767 : static_cast<int>(wParam));
        } else if (auto* plain = dynamic_cast<PlainEdit*>(w)) {
            plain->setLimit(wParam == 0 ? 32767 : static_cast<int>(wParam));
        }
        return 0;
    case EM_SETSEL: {
        int start = static_cast<std::int16_t>(LOWORD(static_cast<DWORD>(lParam)));
        int end = static_cast<std::int16_t>(HIWORD(static_cast<DWORD>(lParam)));
        if (auto* line = qobject_cast<QLineEdit*>(w)) {
            int n = static_cast<int>(line->text().size());
            end = end < 0 ? n : std::min(end, n);
            start = start < 0 ? 0 : std::min(start, n);
            line->setSelection(start, end - start);
        } else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
            QTextCursor cursor = plain->textCursor();
            int n = static_cast<int>(plain->toPlainText().size());
            cursor.setPosition(start < 0 ? 0 : std::min(start, n));
            cursor.setPosition(end < 0 ? n : std::min(end, n), QTextCursor::KeepAnchor);
            plain->setTextCursor(cursor);
        }
        return 0;
    }
    case EM_GETSEL: {
        int start = 0;
        int end = 0;
        if (auto* line = qobject_cast<QLineEdit*>(w)) {
            start = line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
            end = line->hasSelectedText() ? line->selectionEnd() : start;
        } else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
            start = plain->textCursor().selectionStart();
            end = plain->textCursor().selectionEnd();
        }
        return MAKELONG(static_cast<WORD>(start), static_cast<WORD>(end));
    }
    case EM_GETLINECOUNT:
        if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
            return plain->document()->blockCount();
        }
        return 1;
    default:
        return DefWindowProc(h.hwnd, msg, wParam, lParam);
    }
}

LRESULT buttonMessage(Host& h, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* button = qobject_cast<QAbstractButton*>(h.widget);
    switch (msg) {
    case BM_GETCHECK:
        return button && button->isCheckable() && button->isChecked() ? BST_CHECKED : BST_UNCHECKED;
    case BM_SETCHECK:
        if (button && button->isCheckable()) {
            button->setChecked(wParam != 0);
        }
        return 0;
    case BM_SETSTYLE:
        if (auto* push = qobject_cast<QPushButton*>(h.widget)) {
            h.control->defaultButton = (wParam & 0x0F) == 1;
            push->setDefault(h.control->defaultButton);
        }
        return 0;
    default:
        return DefWindowProc(h.hwnd, msg, wParam, lParam);
    }
}

LRESULT controlWindowProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Host* h = host(wnd);
    if (h == nullptr || !h->widget || !h->control) {
        return DefWindowProc(wnd, msg, wParam, lParam);
    }
    switch (msg) {
    case WM_SETTEXT:
        setWidgetText(*h, textParam(lParam));
        DefWindowProc(wnd, msg, wParam, lParam);
        return TRUE;
    case WM_GETTEXT:
        return copyText(widgetText(*h), lParam, wParam);
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(widgetText(*h).size());
    case WM_SETFONT:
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
    if (auto* list = qobject_cast<QListWidget*>(h->widget)) {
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

Qt::FocusPolicy focusPolicy(const ControlTemplate& t) {
    switch (t.kind) {
    case ControlKind::Label:
    case ControlKind::GroupBox:
    case ControlKind::Arrows:
        return Qt::NoFocus;
    default:
        return t.has(OptTabStop) ? Qt::StrongFocus : Qt::ClickFocus;
    }
}

QWidget* makeWidget(Host& h, const ControlTemplate& t, QWidget* parent) {
    QString text = fromCp1252(t.text);
    HWND wnd = h.hwnd;
    switch (t.kind) {
    case ControlKind::Label: {
        auto* label = new QLabel(parent);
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
        auto* list = new QListWidget(parent);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setVerticalScrollBarPolicy(t.has(OptVScroll) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        if (!t.has(OptBorder)) {
            list->setFrameStyle(QFrame::NoFrame);
        }
        if (t.has(OptNotify)) {
            QObject::connect(list, &QListWidget::itemSelectionChanged, list, [wnd] {
                if (Host* c = host(wnd)) {
                    notify(*c, LBN_SELCHANGE);
                }
            });
            QObject::connect(list, &QListWidget::itemDoubleClicked, list, [wnd] {
                if (Host* c = host(wnd)) {
                    notify(*c, LBN_DBLCLK);
                }
            });
        }
        return list;
    }
    case ControlKind::DropDown: {
        auto* combo = new QComboBox(parent);
        combo->setEditable(false);
        QObject::connect(combo, &QComboBox::activated, combo, [wnd] {
            if (Host* c = host(wnd)) {
                notify(*c, CBN_SELCHANGE);
            }
        });
        return combo;
    }
    case ControlKind::Radio: {
        auto* radio = new ManualRadioButton(text, parent);
        QObject::connect(radio, &QAbstractButton::clicked, radio, [wnd] {
            if (Host* c = host(wnd)) {
                notify(*c, BN_CLICKED);
            }
        });
        return radio;
    }
    case ControlKind::GroupBox:
        return new QGroupBox(text, parent);
    case ControlKind::Button:
    case ControlKind::DefButton: {
        auto* button = new QPushButton(text, parent);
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
    h.control->id = info.id;
    h.control->options = t->options;
    h.control->defaultButton = t->kind == ControlKind::DefButton;
    Host* parent = host(info.parent);
    QWidget* parentWidget = parent && parent->client ? static_cast<QWidget*>(parent->client.data()) : nullptr;
    QWidget* w = makeWidget(h, *t, parentWidget);
    h.widget = w;
    tagWidget(w, h.hwnd);
    w->setFocusPolicy(focusPolicy(*t));
    int height = info.height;
    if (t->kind == ControlKind::DropDown) {
        // The template's height holds the dropped list; the closed box takes its natural height.
        height = std::min(info.height, w->sizeHint().height());
        static_cast<QComboBox*>(w)->setMaxVisibleItems(std::max(3, info.height / std::max(height, 1) - 1));
    }
    w->setGeometry(info.x, info.y, std::max(info.width, 1), std::max(height, 1));
    if (t->has(OptDisabled) || (info.style & WS_DISABLED)) {
        w->setEnabled(false);
    }
    if (info.style & WS_VISIBLE) {
        w->show();
    }
}

UINT colourRequestKind(const Host& control) {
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
    QPalette palette = w->palette();
    if (useText) {
        QColor colour = platform::gdi::toQColor(text);
        palette.setColor(QPalette::WindowText, colour);
        palette.setColor(QPalette::Text, colour);
        palette.setColor(QPalette::ButtonText, colour);
    }
    QBrush fill(platform::gdi::toQColor(background));
    if (auto b = platform::gdi::toQBrush(brush); b && b->style() != Qt::NoBrush) {
        fill = *b;
    }
    palette.setBrush(QPalette::Window, fill);
    palette.setBrush(QPalette::Base, fill);
    w->setPalette(palette);
    w->setAutoFillBackground(true);
}

} // namespace platform::gui
