// SPDX-License-Identifier: GPL-3.0-or-later
// The automation interface: what tests use to drive the window system as a person would, headless.
// A library of its own (orbis_platform_gui_automation) that only tests, their probes and benchmarks
// link; it joins the window system through its automation hooks, which stay empty in the program.
//
// A test says beforehand what to do in each modal dialog or message box when it opens (handlers run
// in the order they were given, each once); the handler acts through the real widgets: it types,
// clicks, presses keys, and reads texts, check states and list items. A dialog that no handler takes
// is ended at once with -1 and reported, and a dialog or box still up after the time limit is ended
// too, so that a test never hangs.
#pragma once

#include "platform/gui/Gui.h"

#include <QImage>

#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace platform::gui {
struct MessageBoxRun;
}

namespace platform::automation {

// Turns the automation on (tests only): from then on dialogs and boxes follow the handlers, the
// defaults and the time limit below. Off, the window system waits for the person at the screen.
void enable(bool on = true);
bool enabled();

// A modal dialog that is up.
class Dialog {
public:
    explicit Dialog(HWND wnd) : wnd_(wnd) {}

    HWND hwnd() const { return wnd_; }
    int templateNumber() const;     // -1 for a named template
    std::string templateName() const;
    std::string caption() const;    // Windows-1252
    bool isOpen() const;            // not yet ended
    bool isVisible() const;
    QWidget* window() const;
    QWidget* widget(int id) const;  // the control's widget; nullptr when there is no such control

    std::string text(int id) const; // as GetDlgItemText gives it
    // Types the text into an edit (replacing what is there) as keystrokes would, or picks the item of
    // that text in a drop-down list.
    void setText(int id, const std::string& text);
    void click(int id);              // a mouse click in the middle of the control
    void clickItem(int id, int index);       // a click on a list box item
    void doubleClickItem(int id, int index); // a double click on a list box item
    void chooseItem(int id, int index);      // picks an item of a drop-down list as from its popup
    // A press and release of an arrow of the arrow pair; held for `holdMs` (running the loop
    // meanwhile) before the release, so that it repeats.
    void pressUpper(int id, int holdMs = 0);
    void pressLower(int id, int holdMs = 0);
    void pressEnter();  // at the control that has the focus
    void pressEscape();
    void pressKey(int qtKey, int qtModifiers = 0);
    void focus(int id);
    void closeWindow(); // the window manager's close
    bool checked(int id) const;
    std::vector<std::string> items(int id) const; // a list box's or drop-down list's items, in order
    int currentItem(int id) const;                 // the selected item, -1 for none
    // Runs the messages that are waiting (and Qt's events), also those the last action caused.
    void settle() const;

private:
    HWND wnd_;
};

struct DialogMatch {
    int templateNumber = -1;   // matches the template of that number
    std::string templateName;  // or of that name (letter case ignored)
    std::string caption;       // or any dialog with that caption
};
// Runs `act` once, in the first dialog that opens and matches.
void onDialog(DialogMatch match, std::function<void(Dialog&)> act);

// A message box that is up.
class MessageBoxView {
public:
    explicit MessageBoxView(gui::MessageBoxRun& run) : run_(run) {}
    std::string text() const;
    std::string caption() const;
    UINT flags() const;
    HWND owner() const;
    std::vector<int> answers() const; // the answers of its buttons, in order
    bool hasCloseButton() const;
    bool isOpen() const;
    QWidget* window() const;
    void press(int answer); // clicks the button of that answer (IDOK, IDCANCEL, IDYES, IDNO)
    void pressEscape();
    void closeWindow();

private:
    gui::MessageBoxRun& run_;
};
// Runs `act` once, in the next message box that opens. A box that no handler takes is answered with
// its first button.
void onMessageBox(std::function<void(MessageBoxView&)> act);

struct MessageBoxRecord {
    HWND owner;
    std::string text;
    std::string caption;
    UINT flags;
    int answer;
};
const std::vector<MessageBoxRecord>& messageBoxes();

// Records of the pointer services.
const std::vector<POINT>& cursorPositions(); // SetCursorPos
const std::vector<HCURSOR>& cursorsSet();    // SetCursor

// Real input to a window, through the same path as a person's.
void click(HWND wnd, int x, int y);     // press and release of the left button, client coordinates
void mouseMove(HWND wnd, int x, int y); // client coordinates
// Chooses the item of the command in the window's menu bar as a mouse click on it would; false when
// the bar has no such item.
bool chooseMenuCommand(HWND wnd, int command);

// The window's surface: its client area's pixels.
COLORREF surfacePixel(HWND wnd, int x, int y);
QImage surfaceImage(HWND wnd);

// Runs the loop (GetMessage and DispatchMessage) until `done` holds or the time passes; gives
// whether `done` held. A quit message ends it too, and stays queued.
bool runUntil(const std::function<bool()>& done, int timeoutMs);

// How long a dialog or box may stay up under automation before it is ended (-1 / IDCANCEL); 0: no
// limit. 10 s to start with.
void setTimeLimitMs(int ms);
// Forgets the handlers still waiting and every record.
void reset();
// Problems seen: dialogs that no handler took, time limits that ran out.
const std::vector<std::string>& problems();

} // namespace platform::automation
