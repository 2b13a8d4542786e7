// SPDX-License-Identifier: GPL-3.0-or-later
// The window services: showing and painting windows, the mouse and cursors, timers, menus, modal
// dialogs from templates and their controls. Windows, classes and the message queue themselves are the
// core's (platform/core/Api.h); the drawing services are platform/gdi/Gdi.h.
//
// Every call is made from the program's one thread, after a QApplication exists.
#pragma once

#include "platform/core/Api.h"

// ---- Painting ----
struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[16];
};

BOOL ShowWindow(HWND wnd, int showCmd); // whether the window was visible before
void UpdateWindow(HWND wnd);            // sends WM_PAINT now when anything is invalid
// Adds the rectangle (right and bottom excluded; nullptr: the whole client area) to the invalid area;
// with erase on, BeginPaint first paints it with the class background.
void InvalidateRect(HWND wnd, const RECT* rect, BOOL erase);
void ValidateRect(HWND wnd, const RECT* rect);
// A DC on the window's surface clipped to the invalid area, which becomes valid.
HDC BeginPaint(HWND wnd, PAINTSTRUCT* paint);
void EndPaint(HWND wnd, const PAINTSTRUCT* paint); // shows what was drawn
HDC GetDC(HWND wnd);                               // the whole client area; 0: a DC for the screen's attributes
int ReleaseDC(HWND wnd, HDC dc);
void GetClientRect(HWND wnd, RECT* rect);
void GetWindowRect(HWND wnd, RECT* rect); // the frame, in screen coordinates

// ---- Positions ----
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;
// Top-level windows: (x, y) is the frame's top-left corner on the screen and (cx, cy) the size of
// the area inside the frame (the window manager's caption is added outside it). Controls: their place
// and size in the dialog's client area.
BOOL SetWindowPos(HWND wnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL MoveWindow(HWND wnd, int x, int y, int cx, int cy, BOOL repaint);
void ClientToScreen(HWND wnd, POINT* point);
void ScreenToClient(HWND wnd, POINT* point);
BOOL IsWindowVisible(HWND wnd);
BOOL EnableWindow(HWND wnd, BOOL enable); // whether it was disabled before
BOOL IsWindowEnabled(HWND wnd);
HWND SetFocus(HWND wnd); // the window that had the focus
HWND GetFocus();
HWND SetActiveWindow(HWND wnd);

// ---- Mouse and cursors ----
constexpr WPARAM MK_LBUTTON = 0x0001;
constexpr WPARAM MK_RBUTTON = 0x0002;
inline LPCSTR const IDC_ARROW = MAKEINTRESOURCE(32512);
inline LPCSTR const IDC_IBEAM = MAKEINTRESOURCE(32513);
inline LPCSTR const IDC_WAIT = MAKEINTRESOURCE(32514);
inline LPCSTR const IDC_CROSS = MAKEINTRESOURCE(32515);
inline LPCSTR const IDI_APPLICATION = MAKEINTRESOURCE(32512);
// Instance 0 with IDC_...: a system cursor; otherwise the program's cursor resource by name (letter
// case ignored). 0 when there is none.
HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name);
HICON LoadIcon(HINSTANCE instance, LPCSTR name);
// Shows the cursor over the window the mouse is in now; gives the cursor shown before. The window's
// class cursor comes back at the next mouse move.
HCURSOR SetCursor(HCURSOR cursor);
void SetCursorPos(int x, int y); // screen pixels
BOOL GetCursorPos(POINT* point);

// ---- Timers ----
// A timer of the window that arrives as WM_TIMER (wParam the id) every `elapse` milliseconds, when
// nothing else is waiting. Setting an id again restarts it. Gives the id, 0 on failure.
UINT SetTimer(HWND wnd, UINT id, UINT elapse, FARPROC proc);
BOOL KillTimer(HWND wnd, UINT id);

// ---- Menus ----
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_SEPARATOR = 0x0800;
constexpr UINT MF_POPUP = 0x0010;
HMENU LoadMenu(HINSTANCE instance, LPCSTR name);
HMENU GetMenu(HWND wnd);
HMENU GetSubMenu(HMENU menu, int position); // 0 when the item there is no pop-up
int GetMenuItemCount(HMENU menu);
// Positions count separators. Gives the previous state (MF_CHECKED or MF_UNCHECKED), -1 when there is
// no such item.
DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags);
BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags);
UINT GetMenuState(HMENU menu, UINT item, UINT flags); // MF_ flags; 0xFFFF when there is no such item
UINT GetMenuItemID(HMENU menu, int position);          // 0xFFFF for a pop-up or a missing item

// ---- Dialogs ----
// Runs the dialog of the template (a name, or a number through MAKEINTRESOURCE) modally with the
// procedure; gives the result handed to EndDialog, -1 when the template is missing or a quit message is
// pending. The owner's input is blocked while the dialog is up.
int DialogBox(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc);
// Ends the dialog's loop with the result and hides the dialog at once; its DialogBox returns when
// control comes back to its loop.
void EndDialog(HWND dialog, int result);
FARPROC MakeProcInstance(FARPROC proc, HINSTANCE instance);
void FreeProcInstance(FARPROC proc);
HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND control);
void SetDlgItemText(HWND dialog, int id, LPCSTR text);
int GetDlgItemText(HWND dialog, int id, LPSTR buffer, int size); // cut to size - 1, terminated
void SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam);
void CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId);
void CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
// Low word: the system font's average character width; high word: its height (pixels).
LONG GetDialogBaseUnits();
// Calls DefWindowProc; for dialog procedures that hand a message on.
LRESULT DefDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);

// ---- Messages of the window services ----
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_ENABLE = 0x000A;
constexpr UINT WM_GETTEXTLENGTH = 0x000E;
constexpr UINT WM_SHOWWINDOW = 0x0018;
constexpr UINT WM_SETCURSOR = 0x0020;
constexpr UINT WM_GETFONT = 0x0031;
constexpr UINT WM_NCDESTROY = 0x0082;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_HSCROLL = 0x0114;

// WM_COMMAND: wParam the id, lParam MAKELONG(control, notification); 0 for menus and keys.
constexpr UINT BN_CLICKED = 0;
constexpr UINT BN_DOUBLECLICKED = 5;
constexpr UINT EN_SETFOCUS = 0x0100;
constexpr UINT EN_KILLFOCUS = 0x0200;
constexpr UINT EN_CHANGE = 0x0300;
constexpr UINT LBN_SELCHANGE = 1;
constexpr UINT LBN_DBLCLK = 2;
constexpr UINT CBN_SELCHANGE = 1;

// WM_VSCROLL: wParam the code, lParam MAKELONG(position, control).
constexpr UINT SB_LINEUP = 0;
constexpr UINT SB_LINEDOWN = 1;
constexpr UINT SB_PAGEUP = 2;
constexpr UINT SB_PAGEDOWN = 3;
constexpr UINT SB_THUMBPOSITION = 4;
constexpr UINT SB_THUMBTRACK = 5;
constexpr UINT SB_TOP = 6;
constexpr UINT SB_BOTTOM = 7;
constexpr UINT SB_ENDSCROLL = 8;

// WM_CTLCOLOR: wParam a DC, lParam MAKELONG(control, kind); the procedure sets the DC's text and
// background colours and answers the brush of the control's background (0: the defaults).
constexpr UINT CTLCOLOR_MSGBOX = 0;
constexpr UINT CTLCOLOR_EDIT = 1;
constexpr UINT CTLCOLOR_LISTBOX = 2;
constexpr UINT CTLCOLOR_BTN = 3;
constexpr UINT CTLCOLOR_DLG = 4;
constexpr UINT CTLCOLOR_SCROLLBAR = 5;
constexpr UINT CTLCOLOR_STATIC = 6;

// Edits.
constexpr UINT EM_GETSEL = WM_USER + 0;
constexpr UINT EM_SETSEL = WM_USER + 1;
constexpr UINT EM_GETLINECOUNT = WM_USER + 10;
constexpr UINT EM_LIMITTEXT = WM_USER + 21;
// Buttons.
constexpr UINT BM_GETCHECK = WM_USER + 0;
constexpr UINT BM_SETCHECK = WM_USER + 1;
constexpr UINT BM_GETSTATE = WM_USER + 2;
constexpr UINT BM_SETSTATE = WM_USER + 3;
constexpr UINT BM_SETSTYLE = WM_USER + 4;
constexpr UINT BST_UNCHECKED = 0;
constexpr UINT BST_CHECKED = 1;
// List boxes. Indices count from 0; LB_ERR (-1) for none.
constexpr UINT LB_ADDSTRING = WM_USER + 1;
constexpr UINT LB_INSERTSTRING = WM_USER + 2;
constexpr UINT LB_DELETESTRING = WM_USER + 3;
constexpr UINT LB_RESETCONTENT = WM_USER + 5;
constexpr UINT LB_SETSEL = WM_USER + 6;
constexpr UINT LB_SETCURSEL = WM_USER + 7;
constexpr UINT LB_GETCURSEL = WM_USER + 9;
constexpr UINT LB_GETTEXT = WM_USER + 10;
constexpr UINT LB_GETTEXTLEN = WM_USER + 11;
constexpr UINT LB_GETCOUNT = WM_USER + 12;
constexpr UINT LB_FINDSTRING = WM_USER + 17;
constexpr LRESULT LB_ERR = -1;
// Drop-down lists.
constexpr UINT CB_GETEDITSEL = WM_USER + 0;
constexpr UINT CB_LIMITTEXT = WM_USER + 1;
constexpr UINT CB_ADDSTRING = WM_USER + 3;
constexpr UINT CB_DELETESTRING = WM_USER + 4;
constexpr UINT CB_GETCOUNT = WM_USER + 6;
constexpr UINT CB_GETCURSEL = WM_USER + 7;
constexpr UINT CB_GETLBTEXT = WM_USER + 8;
constexpr UINT CB_GETLBTEXTLEN = WM_USER + 9;
constexpr UINT CB_INSERTSTRING = WM_USER + 10;
constexpr UINT CB_RESETCONTENT = WM_USER + 11;
constexpr UINT CB_FINDSTRING = WM_USER + 12;
constexpr UINT CB_SETCURSEL = WM_USER + 14;
constexpr LRESULT CB_ERR = -1;

// ---- Accessibility ----
// The name that screen readers give a window's client area (the program paints it, so the window
// system cannot tell what it shows), such as "Map of the United States". Windows-1252.
void SetClientAccessibleName(HWND wnd, LPCSTR name);

// ---- The desktop ----
// The program's desktop entry, by its id (the entry's file name without ".desktop"): the desktop
// matches the program's windows to the entry's name and icon by it (on Wayland, their application
// id). Named before the first window is created.
void SetDesktopEntryName(LPCSTR id);

namespace platform {

// Puts the window services behind the core's hooks (the loop, window creation, the message box).
// The GUI entry calls it once the QApplication exists; tests call it in their main(). Safe to call
// again.
void installWindowSystem();

} // namespace platform
