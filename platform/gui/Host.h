// SPDX-License-Identifier: GPL-3.0-or-later
// The Qt side of each window of the program: its widgets, backing surface, invalid area, class
// cursor and input blocking. Internal to the window system.
#pragma once

#include "platform/gui/Gui.h"
#include "platform/gui/Widgets.h"

#include <QImage>
#include <QPointer>
#include <QRegion>
#include <QWidget>

#include <memory>

class QIcon;
class QMenuBar;

namespace platform::gui {

struct DialogState;
struct ControlState;

enum class HostKind {
    TopLevel, // a window of one of the program's classes: frame, optional menu bar, client area
    Child,    // a child window of one of the program's classes, inside its parent's client area
    Dialog,   // a modal dialog from a template: its client area is the window
    Control,  // a control of a dialog
};

struct Host {
    Host();
    ~Host();

    HWND hwnd = 0;
    HostKind kind = HostKind::TopLevel;
    QPointer<QWidget> frame;        // the top-level Qt window (TopLevel, Dialog)
    QPointer<ClientWidget> client;  // the painted client area (TopLevel, Child, Dialog)
    QPointer<QWidget> widget;       // Control: the control's widget
    QPointer<QMenuBar> menuBar;     // TopLevel with a menu
    HMENU menu = 0;

    QImage surface;                 // the client area's pixels
    QRegion invalid;                // client coordinates
    bool eraseInvalid = false;      // BeginPaint paints the invalid area with the background first
    bool shownOnce = false;
    bool beganPaint = false;        // BeginPaint ran during the current WM_PAINT
    HBRUSH background = 0;          // the class background brush
    HCURSOR classCursor = 0;
    WNDPROC classProc = nullptr;    // TopLevel, Child: the class procedure, wrapped by the window system
    int blockCount = 0;             // modal dialogs and boxes it owns that are up
    bool disabled = false;          // EnableWindow(FALSE)

    std::unique_ptr<DialogState> dialog;
    std::unique_ptr<ControlState> control;

    bool blocked() const { return blockCount > 0 || disabled; }
    QWidget* topWidget() const { return frame ? frame.data() : widget.data(); }
};

// The host of one of the program's windows; nullptr when it has none (yet, or any more).
Host* host(HWND wnd);
// The host whose widgets hold `widget` (itself or an ancestor); nullptr when none.
Host* hostOfWidget(const QWidget* widget);
// The dialog or top-level window that a window belongs to (itself for those).
Host* topHost(HWND wnd);

// The Qt window flags of a dialog's or message box's frame: a title bar, a close box only with a
// system menu, never a sizing border, minimise or maximise box.
Qt::WindowFlags dialogFrameFlags(bool systemMenu);

// Places a top-level window or dialog with its frame's top-left corner at a screen point.
void placeFrame(QWidget* window, QPoint pos);

// Puts a top-level window above the others (where the platform stacks windows at all).
void raiseWindow(QWidget* window);

// Marks a widget as belonging to a window.
void tagWidget(QWidget* widget, HWND wnd);

// Counts a modal dialog or box that is up over `owner` (and the windows that own it in turn).
void blockOwner(HWND owner);
void unblockOwner(HWND owner);

// Queues an input message (mouse) for GetMessage; moves replace a move still waiting.
void queueInput(const MSG& msg);
// Wakes the loop so a modal loop can see that it has ended.
void wakeLoop();

// The client area's size and the screen position of its top-left pixel.
QSize clientSize(const Host& h);
QPoint clientOrigin(const Host& h);

// Creates and removes the hosts as the core creates and destroys windows.
void windowCreated(HWND wnd);
void windowDestroyed(HWND wnd);
void windowTextChanged(HWND wnd);

// The widget under the mouse that shows cursors for a window; used by SetCursor.
void showCursorOf(Host& h, HCURSOR cursor);
void applyClassCursor(Host& h);
// The Qt icon of an icon handle (a null icon for 0 or an unknown handle).
QIcon iconOf(HICON icon);

} // namespace platform::gui
