// SPDX-License-Identifier: GPL-3.0-or-later
// The automation interface for tests: handlers for dialogs and message boxes as they open, real
// input delivered through Qt's events, and records of the pointer services.
#include "platform/gui/Automation.h"

#include "platform/gui/AutomationHooks.h"
#include "platform/gui/ControlWidgets.h"
#include "platform/gui/Cp1252.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Host.h"
#include "platform/gui/Menus.h"
#include "platform/gui/MessageBoxes.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QAbstractItemView>
#include <QPlainTextEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTimer>
#include <QToolButton>
#include <QRadioButton>
#include <QTest>

#include <deque>
#include <set>

namespace platform::automation {
namespace {

// Lets a test drive the program's windows: it answers dialogs and message boxes as they open,
// sends input as Qt events and keeps records to check afterwards. One process-wide state holds the
// queued handlers, the records and the problems found. The window system enters through hooks set
// during static initialisation; an opening dialog or box is put under a time limit, then handed to
// a queued handler, which is used once. Dialog methods look up their window or control from the
// handle on each call, so they cope with one that has gone. Handlers have to be queued, and
// handling enabled, before the window opens.
struct DialogHandler {
    DialogMatch match;
    std::function<void(Dialog&)> act;
};

// `enabled` decides whether opening dialogs and boxes are handled; closed boxes and pointer calls
// are recorded either way.
struct State {
    bool enabled = false;
    std::deque<DialogHandler> dialogs;
    std::deque<std::function<void(MessageBoxView&)>> boxes;
    std::vector<MessageBoxRecord> boxRecords;
    std::vector<POINT> positions;
    std::vector<HCURSOR> cursors;
    std::vector<std::string> problems;
    // Tells a late timer whether its box still exists, so that the pointer is not followed after
    // the box has closed.
    std::set<const gui::MessageBoxRun*> openBoxes; // the boxes that are up now
    int timeLimitMs = 10000;
};

// Built at the first call, so it is ready even for a hook that is called during static
// initialisation.
State& state() {
    static State s;
    return s;
}

gui::Host* controlHost(HWND dialog, int id) { return gui::host(GetDlgItem(dialog, id)); }

// `at` is in the widget's own coordinates. `buttons` is the state after the event, so a left press
// passes LeftButton and its release NoButton. sendEvent delivers at once: the widget has handled
// the event when this returns.
void sendMouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

void clickAt(QWidget* w, QPoint at) {
    sendMouse(w, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    sendMouse(w, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
}

// Goes straight to the widget, whether or not its window is active, and without the shortcut
// handling that typeKey() goes through.
void sendKey(QWidget* w, int key, Qt::KeyboardModifiers mods, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(w, &release);
}

// A key as the window system delivers it: to the focus widget of the window, through Qt's shortcut
// handling (mnemonics).
void typeKey(QWidget* window, int key, Qt::KeyboardModifiers mods, const QString& text = {}) {
    if (window == nullptr) {
        return;
    }
    // Keys go to the active window; the window manager makes a window active when it is shown.
    if (QApplication::activeWindow() != window) {
        window->activateWindow();
        QElapsedTimer waited;
        waited.start();
        do {
            // Activation arrives as an event, so the wait has to process events. It gives up after
            // about two seconds, and the key is then sent all the same.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        } while (QApplication::activeWindow() != window && waited.elapsed() < 2000);
    }
    QWidget* target = window->focusWidget() ? window->focusWidget() : window;
    (void)text;
    QTest::keyClick(target, static_cast<Qt::Key>(key), mods);
}

// The first criterion that is set decides alone: a match with number 120 takes any dialog of
// template 120, whatever its name or caption. The caption, compared exactly, counts when the
// number is negative and the name empty.
bool matches(const DialogMatch& m, const Dialog& d) {
    if (m.templateNumber >= 0) {
        return d.templateNumber() == m.templateNumber;
    }
    if (!m.templateName.empty()) {
        return QString::fromStdString(m.templateName).compare(QString::fromStdString(d.templateName()),
                                                              Qt::CaseInsensitive) == 0;
    }
    return d.caption() == m.caption;
}

// Ends a dialog or box that is still up after the time limit, so that a test never hangs.
void watchTime(std::function<bool()> stillUp, std::function<void()> end, std::string what) {
    if (state().timeLimitMs <= 0) {
        return;
    }
    // The limit is read when the window opens, so a later change does not move a timer already
    // running. Timers are not cancelled when the window closes; `stillUp` therefore has to give a
    // correct answer even after its window has gone.
    QTimer::singleShot(state().timeLimitMs, qApp, [stillUp = std::move(stillUp), end = std::move(end),
                                                   what = std::move(what)] {
        if (stillUp()) {
            state().problems.push_back("still up after the time limit: " + what);
            end();
        }
    });
}

} // namespace

void enable(bool on) { state().enabled = on; }
bool enabled() { return state().enabled; }

// ---- Dialog ----

int Dialog::templateNumber() const {
    gui::Host* h = gui::host(wnd_);
    return h && h->dialog && h->dialog->tpl ? h->dialog->tpl->number : -1;
}

std::string Dialog::templateName() const {
    gui::Host* h = gui::host(wnd_);
    return h && h->dialog && h->dialog->tpl ? h->dialog->tpl->name : std::string();
}

std::string Dialog::caption() const {
    const WindowInfo* info = windowInfo(wnd_);
    return info ? info->title : std::string();
}

// Turns false as soon as the dialog is marked as ended, even if its window still exists.
bool Dialog::isOpen() const {
    gui::Host* h = gui::host(wnd_);
    return h && h->dialog && !h->dialog->ended;
}

bool Dialog::isVisible() const { return IsWindowVisible(wnd_) != 0; }

QWidget* Dialog::window() const {
    gui::Host* h = gui::host(wnd_);
    return h ? h->frame.data() : nullptr;
}

QWidget* Dialog::widget(int id) const {
    gui::Host* h = controlHost(wnd_, id);
    return h ? h->widget.data() : nullptr;
}

std::string Dialog::text(int id) const {
    // Holds 2047 characters and the terminator; longer text is cut.
    char buffer[2048];
    GetDlgItemText(wnd_, id, buffer, sizeof buffer);
    return buffer;
}

// A combo box gets the item with exactly this text, and stays as it is when there is none. An edit
// field is typed into, so the program sees the changes a user would cause. Any other control has
// its text set directly.
void Dialog::setText(int id, const std::string& text) {
    QWidget* w = widget(id);
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        for (int i = 0; i < combo->count(); ++i) {
            if (gui::toCp1252(combo->itemText(i)) == text) {
                chooseItem(id, i);
                return;
            }
        }
        return;
    }
    if (w == nullptr) {
        return;
    }
    if (!qobject_cast<QLineEdit*>(w) && !qobject_cast<QPlainTextEdit*>(w)) {
        SetDlgItemText(wnd_, id, text.c_str()); // nothing to type into
        return;
    }
    focus(id);
    // Selects the old text so that Delete clears it; otherwise the new text would be added to it.
    sendKey(w, Qt::Key_A, Qt::ControlModifier);
    sendKey(w, Qt::Key_Delete, Qt::NoModifier);
    QString unicode = gui::fromCp1252(text);
    for (QChar c : unicode) {
        // A "\r\n" pair must give one line break: for "a\r\nb" the keys sent are a, Return, b.
        if (c == QLatin1Char('\r')) {
            continue;
        }
        if (c == QLatin1Char('\n')) {
            sendKey(w, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        } else {
            // The text widgets insert the event's text, so no key code is needed for a character.
            sendKey(w, 0, Qt::NoModifier, QString(c));
        }
    }
}

void Dialog::click(int id) {
    QWidget* w = widget(id);
    if (w == nullptr) {
        return;
    }
    // A radio button takes clicks on its circle and label only: click the circle.
    QPoint at = qobject_cast<QRadioButton*>(w) ? QPoint(6, w->height() / 2) : w->rect().center();
    clickAt(w, at);
}

namespace {

// The row of a list box item as its view shows it; invalid when the list has no such item. Asking for
// the count first lets the list take in the items it was given in a batch.
QModelIndex listRow(HWND dialog, QWidget* widget, int id, int index) {
    auto* list = qobject_cast<QAbstractItemView*>(widget);
    if (list == nullptr || index < 0 || index >= SendDlgItemMessage(dialog, id, LB_GETCOUNT, 0, 0)) {
        return QModelIndex();
    }
    return list->model()->index(index, 0);
}

} // namespace

void Dialog::clickItem(int id, int index) {
    const QModelIndex row = listRow(wnd_, widget(id), id, index);
    if (!row.isValid()) {
        return;
    }
    auto* list = qobject_cast<QAbstractItemView*>(widget(id));
    // Has to come before visualRect(): the rectangle is in viewport coordinates, and that of an
    // item scrolled out of view lies outside the viewport.
    list->scrollTo(row);
    clickAt(list->viewport(), list->visualRect(row).center());
}

void Dialog::doubleClickItem(int id, int index) {
    const QModelIndex row = listRow(wnd_, widget(id), id, index);
    if (!row.isValid()) {
        return;
    }
    // A double click reaches a widget as press, release, double-click, release; clickItem() sends
    // the first two and also scrolls the item into view, so its position is read afterwards.
    clickItem(id, index);
    auto* list = qobject_cast<QAbstractItemView*>(widget(id));
    QPoint at = list->visualRect(row).center();
    sendMouse(list->viewport(), QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
    sendMouse(list->viewport(), QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
}

void Dialog::chooseItem(int id, int index) {
    auto* combo = qobject_cast<QComboBox*>(widget(id));
    if (combo == nullptr || index < 0 || index >= combo->count()) {
        return;
    }
    // What the popup does when an item is clicked in it.
    combo->setCurrentIndex(index);
    // setCurrentIndex() does not emit this signal, which Qt keeps for a choice by the user. It is
    // sent even when the item was already the current one.
    emit combo->activated(index);
}

namespace {

void pressArrow(QWidget* w, bool upper, int holdMs) {
    auto* arrows = dynamic_cast<gui::ArrowPair*>(w);
    if (arrows == nullptr) {
        return;
    }
    QToolButton* button = upper ? arrows->upper() : arrows->lower();
    QPoint at = button->rect().center();
    sendMouse(button, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    if (holdMs > 0) {
        // The condition is never true, so this runs the event loop for the whole hold time, and
        // the button's auto-repeat can act while it is down.
        runUntil([] { return false; }, holdMs);
    }
    sendMouse(button, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
}

} // namespace

void Dialog::pressUpper(int id, int holdMs) { pressArrow(widget(id), true, holdMs); }
void Dialog::pressLower(int id, int holdMs) { pressArrow(widget(id), false, holdMs); }

void Dialog::pressEnter() { pressKey(Qt::Key_Return); }
void Dialog::pressEscape() { pressKey(Qt::Key_Escape); }

void Dialog::pressKey(int qtKey, int qtModifiers) {
    QString text = qtKey == Qt::Key_Return || qtKey == Qt::Key_Enter ? QStringLiteral("\r")
                   : qtKey == Qt::Key_Escape                         ? QStringLiteral("\x1b")
                   : qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z        ? QString(QChar(qtKey - Qt::Key_A + 'a'))
                                                                     : QString();
    Qt::KeyboardModifiers mods(qtModifiers);
    if (qtKey == Qt::Key_Enter) {
        // Qt marks the Enter key of the number pad with this modifier.
        mods |= Qt::KeypadModifier;
    }
    typeKey(window(), qtKey, mods, text);
}

void Dialog::focus(int id) {
    if (QWidget* w = widget(id)) {
        // The reason matters to some widgets: a line edit selects its whole text when focus comes
        // by Tab, but not by mouse.
        w->setFocus(Qt::MouseFocusReason);
    }
}

void Dialog::closeWindow() {
    if (QWidget* w = window()) {
        // Sends a close event, which the window may refuse, so the dialog can still be open
        // afterwards.
        w->close();
    }
}

// A box in the third, undetermined state counts as not checked.
bool Dialog::checked(int id) const { return IsDlgButtonChecked(wnd_, id) == BST_CHECKED; }

std::vector<std::string> Dialog::items(int id) const {
    std::vector<std::string> out;
    HWND control = GetDlgItem(wnd_, id);
    gui::Host* h = gui::host(control);
    if (h == nullptr) {
        return out;
    }
    bool combo = qobject_cast<QComboBox*>(h->widget.data()) != nullptr;
    LRESULT count = SendMessage(control, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        LRESULT length = SendMessage(control, combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
        // One byte more than the length, for the terminator: "Mars" needs 5 bytes and is cut back
        // to 4 below. A negative length, the error result, counts as 0.
        std::string text(static_cast<std::size_t>(std::max<LRESULT>(length, 0)) + 1, '\0');
        SendMessage(control, combo ? CB_GETLBTEXT : LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
        text.resize(std::strlen(text.c_str()));
        out.push_back(text);
    }
    return out;
}

// -1 when there is no such control, and also when nothing is selected, as that is the messages'
// own error value.
int Dialog::currentItem(int id) const {
    HWND control = GetDlgItem(wnd_, id);
    gui::Host* h = gui::host(control);
    if (h == nullptr) {
        return -1;
    }
    bool combo = qobject_cast<QComboBox*>(h->widget.data()) != nullptr;
    return static_cast<int>(SendMessage(control, combo ? CB_GETCURSEL : LB_GETCURSEL, 0, 0));
}

void Dialog::settle() const {
    // The bound ends the loop when handling a message keeps posting another one.
    for (int round = 0; round < 1000; ++round) {
        QCoreApplication::processEvents();
        MSG msg{};
        if (!PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
            return;
        }
        if (msg.message == WM_QUIT) {
            // The message has been taken off the queue, so it is posted again for the program's
            // own loop to see.
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        if (msg.hwnd == 0 && msg.message == WM_NULL) {
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessage(&msg);
        // The dialog has ended; messages still queued are left to the loop that ran it.
        if (!isOpen()) {
            return;
        }
    }
}

// Each handler serves one dialog, and the earliest one that matches is taken. A dialog that opens
// twice needs two.
void onDialog(DialogMatch match, std::function<void(Dialog&)> act) {
    state().dialogs.push_back({std::move(match), std::move(act)});
}

// ---- Message boxes ----

std::string MessageBoxView::text() const { return run_.text; }
std::string MessageBoxView::caption() const { return run_.caption; }
UINT MessageBoxView::flags() const { return run_.flags; }
HWND MessageBoxView::owner() const { return run_.owner; }
bool MessageBoxView::isOpen() const { return run_.answer == 0; }
QWidget* MessageBoxView::window() const { return run_.box; }

std::vector<int> MessageBoxView::answers() const {
    std::vector<int> out;
    for (const auto& [button, id] : run_.buttons) {
        out.push_back(id);
    }
    return out;
}

bool MessageBoxView::hasCloseButton() const {
    return (run_.box->windowFlags() & Qt::WindowCloseButtonHint) != 0;
}

// An answer that no button gives does nothing, and the box stays up.
void MessageBoxView::press(int answer) {
    for (const auto& [button, id] : run_.buttons) {
        if (id == answer) {
            clickAt(button, button->rect().center());
            return;
        }
    }
}

void MessageBoxView::pressEscape() { typeKey(run_.box, Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b")); }

void MessageBoxView::closeWindow() { run_.box->close(); }

// Handlers are taken in the order they were added, whatever the box says.
void onMessageBox(std::function<void(MessageBoxView&)> act) { state().boxes.push_back(std::move(act)); }

const std::vector<MessageBoxRecord>& messageBoxes() { return state().boxRecords; }
const std::vector<POINT>& cursorPositions() { return state().positions; }
const std::vector<HCURSOR>& cursorsSet() { return state().cursors; }

// ---- Input and surfaces ----

void click(HWND wnd, int x, int y) {
    gui::Host* h = gui::host(wnd);
    if (h && h->client) {
        clickAt(h->client, QPoint(x, y));
    }
}

void mouseMove(HWND wnd, int x, int y) {
    gui::Host* h = gui::host(wnd);
    if (h && h->client) {
        // No button is held, so the window sees plain movement, not a drag.
        sendMouse(h->client, QEvent::MouseMove, QPoint(x, y), Qt::NoButton, Qt::NoButton);
    }
}

bool chooseMenuCommand(HWND wnd, int command) {
    QAction* action = gui::findMenuCommand(wnd, command);
    if (action == nullptr) {
        return false;
    }
    // The true below means that the command was found; trigger() has no effect on an action that
    // has been disabled.
    action->trigger();
    return true;
}

COLORREF surfacePixel(HWND wnd, int x, int y) {
    gui::Host* h = gui::host(wnd);
    if (h == nullptr || !h->surface.valid(x, y)) {
        // No real pixel can equal this, because RGB() leaves the top byte 0.
        return 0xFFFFFFFF;
    }
    QRgb p = h->surface.pixel(x, y);
    // The channels change places: a pixel with red 0x10, green 0x20 and blue 0x30 is 0x102030 in
    // Qt and becomes 0x302010.
    return RGB(static_cast<BYTE>(qRed(p)), static_cast<BYTE>(qGreen(p)), static_cast<BYTE>(qBlue(p)));
}

QImage surfaceImage(HWND wnd) {
    gui::Host* h = gui::host(wnd);
    // A deep copy, so later painting does not change the picture a test holds.
    return h ? h->surface.copy() : QImage();
}

// The condition is tested before anything is pumped, so one that already holds returns at once.
bool runUntil(const std::function<bool()>& done, int timeoutMs) {
    bool timedOut = false;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&timedOut] {
        timedOut = true;
        // Lets the pumpOnce() in progress return, so that the flag is looked at even when nothing
        // else happens.
        gui::wakeLoop();
    });
    timer.start(timeoutMs);
    while (!done()) {
        if (timedOut || !gui::pumpOnce()) {
            // Asked once more, so a condition met during the last pass still counts as success.
            return done();
        }
    }
    return true;
}

void setTimeLimitMs(int ms) { state().timeLimitMs = ms; }

// `enabled`, the time limit and openBoxes stay as they are; the timers of boxes still up rely on
// the last.
void reset() {
    State& s = state();
    s.dialogs.clear();
    s.boxes.clear();
    s.boxRecords.clear();
    s.positions.clear();
    s.cursors.clear();
    s.problems.clear();
}

const std::vector<std::string>& problems() { return state().problems; }

// ---- Called by the window system, through its automation hooks ----

namespace {

void dialogOpened(HWND dialog) {
    State& s = state();
    if (!s.enabled) {
        return;
    }
    Dialog d(dialog);
    std::string what = "dialog \"" + d.caption() + "\" (template " +
                       (d.templateNumber() >= 0 ? std::to_string(d.templateNumber()) : d.templateName()) + ")";
    // Set before the handler runs, so that the limit also covers a handler that waits or leaves
    // the dialog open.
    watchTime([d] { return d.isOpen(); }, [dialog] { EndDialog(dialog, -1); }, what);
    for (auto it = s.dialogs.begin(); it != s.dialogs.end(); ++it) {
        if (matches(it->match, d)) {
            auto act = std::move(it->act);
            // Removed before the call, because the handler may open another dialog or add
            // handlers, which would change the queue under the iterator.
            s.dialogs.erase(it);
            act(d);
            return;
        }
    }
    s.problems.push_back("no handler for " + what);
    // Nobody will answer this dialog, so it ends at once with -1 and the test finds the reason in
    // problems().
    EndDialog(dialog, -1);
}

void messageBoxOpened(gui::MessageBoxRun& run) {
    State& s = state();
    if (!s.enabled) {
        return;
    }
    s.openBoxes.insert(&run);
    auto* box = &run;
    // The set is asked first: once the box has closed, `box` may no longer point to anything.
    watchTime([box] { return state().openBoxes.count(box) != 0 && box->answer == 0; },
              [box] { box->finish(IDCANCEL); },
              "message box \"" + run.caption + "\"");
    MessageBoxView view(run);
    if (!s.boxes.empty()) {
        auto act = std::move(s.boxes.front());
        s.boxes.pop_front();
        act(view);
        return;
    }
    // Without a handler the first button is pressed and, unlike for a dialog, no problem is noted.
    // The box must have at least one button.
    view.press(run.buttons.front().second);
}

void messageBoxClosed(gui::MessageBoxRun& run) {
    state().openBoxes.erase(&run);
    // Recorded on closing, so of two nested boxes the inner one comes first.
    state().boxRecords.push_back({run.owner, run.text, run.caption, run.flags, run.answer});
}

void recordSetCursor(HCURSOR cursor) { state().cursors.push_back(cursor); }

void recordSetCursorPos(int x, int y) {
    // Coordinates are kept in 16 bits, so 40000 is recorded as -25536.
    state().positions.push_back(POINT{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)});
}

// Linked into a program, the automation puts itself in the window system's hooks before main(): a
// test's records then hold from the first box and pointer call on, whether or not it enables the
// handlers.
[[maybe_unused]] const bool hooksSet = [] {
    // The functions are matched by position. messageBoxOpened and messageBoxClosed have the same
    // type, so swapping them would still compile.
    gui::setAutomationHooks(
        {dialogOpened, messageBoxOpened, messageBoxClosed, recordSetCursor, recordSetCursorPos});
    return true;
}();

} // namespace

} // namespace platform::automation
