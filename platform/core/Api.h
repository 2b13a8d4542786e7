// The core services: session-wide global memory, windows and messages within and between programs,
// the start of another program, and the message box. Application code calls them by their classic
// names; the platform namespace holds what this layer adds for its GUI half and for tests.
#pragma once

#include "platform/core/Types.h"

#include <functional>
#include <optional>
#include <span>
#include <string>

// ---- Global memory (one shared arena per session) ----
// A size that cannot be served (0, or 32 768 and more given as a 16-bit signed size widened with its
// sign, or more than the arena holds) gives 0. Blocks are never moved, so a locked pointer stays valid
// until GlobalFree. GlobalLock of a stale or unknown handle gives nullptr.
HGLOBAL GlobalAlloc(UINT flags, DWORD bytes);
void* GlobalLock(HGLOBAL mem);
BOOL GlobalUnlock(HGLOBAL mem);
HGLOBAL GlobalFree(HGLOBAL mem); // 0 on success, the handle when it names no block
DWORD GlobalSize(HGLOBAL mem);   // 0 for a stale or unknown handle

// ---- Windows ----
struct WNDCLASS {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName; // a name, or a number given through MAKEINTRESOURCE
    LPCSTR lpszClassName;
};

// A resource number in a name argument, as the classic services take it.
inline LPCSTR MAKEINTRESOURCE(WORD id) { return reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(id)); }
inline bool IS_INTRESOURCE(LPCSTR name) { return reinterpret_cast<std::uintptr_t>(name) <= 0xFFFFu; }

ATOM RegisterClass(const WNDCLASS* wc);
// Sends WM_CREATE before it returns. Positions are screen coordinates of the frame's top-left corner.
HWND CreateWindow(LPCSTR className, LPCSTR title, DWORD style, int x, int y, int width, int height,
                  HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
BOOL DestroyWindow(HWND wnd);
BOOL IsWindow(HWND wnd); // false once the window's program has ended
HWND FindWindow(LPCSTR className, LPCSTR title); // exact class and title, across the session's programs
HWND GetWindow(HWND wnd, UINT cmd);              // GW_HWNDFIRST / GW_HWNDNEXT over top-level windows
WORD GetWindowWord(HWND wnd, int index);         // GWW_HINSTANCE, GWW_ID
HWND GetParent(HWND wnd);
void SetWindowText(HWND wnd, LPCSTR text);
int GetWindowText(HWND wnd, LPSTR buffer, int size); // cut to size - 1 characters, terminated
LRESULT DefWindowProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);

// ---- Messages ----
UINT RegisterWindowMessage(LPCSTR name); // same name, same number in every program of the session
BOOL PostMessage(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
// A send to a window of another program waits for its answer and meanwhile serves only messages sent
// to this program. A window that is gone, a peer that ends, or no answer within the time limit gives 0;
// platform::trySendMessage tells that failure apart.
LRESULT SendMessage(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL GetMessage(LPMSG msg, HWND wnd, UINT first, UINT last); // 0 on WM_QUIT
BOOL PeekMessage(LPMSG msg, HWND wnd, UINT first, UINT last, UINT removeFlags);
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessage(const MSG* msg);
void PostQuitMessage(int exitCode);

// ---- Programs ----
// Starts a program: the search looks in the running program's own directory, then PATH, never the
// current directory; "name.exe" also finds "name". Returns the new instance (32 or more) once the
// program waits for its first message, or a start error below 32 (2 = file not found).
HINSTANCE LoadModule(LPCSTR moduleName, LPVOID paramBlock);

// ---- Message box ----
// Without the GUI half this writes caption and text to standard error and answers IDOK; the GUI half
// puts the real box behind the same call. Tests may intercept it (platform::setMessageBoxHandler).
int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT flags);

// ---- Program entry ----
// The application defines WINMAIN; the platform's main() calls it with the program's instance, the
// previous instance of the same program in the session (0 when none), the command line and the show
// state.
int WINMAIN(HINSTANCE instance, HINSTANCE previous, LPSTR cmdLine, int showCmd);

namespace platform {

// The send of SendMessage, with its failure told apart from an answer: nullopt when the window names
// no live window, its program ended, or it did not answer within the time limit.
std::optional<LRESULT> trySendMessage(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);

// The time limit of a send between programs, in milliseconds ($ORBIS_SEND_TIMEOUT_MS, else 5000).
int sendTimeoutMs();

// The session directory after its checks; throws platform::SessionError with a clear message when the
// directory is refused.
const std::string& sessionDirectory();

// This program's instance handle (0 before the session is joined).
HINSTANCE currentInstance();

// Joins the session (opens the arena, registers the program under its module name) and gives the
// previous instance of the same module, 0 when none. Called by the entry before WINMAIN.
HINSTANCE joinSession(const std::string& moduleName);

// ---- The GUI half plugs into the one loop through these ----
struct LoopHooks {
    // Waits until one of the descriptors is readable, timeoutMs passes (-1: no limit) or wake() is
    // called, running the GUI's own events meanwhile.
    std::function<void(std::span<const int> fds, int timeoutMs)> wait;
    // Gives the next input, paint or timer message (in that order) for the filter, taking it from its
    // queue when remove is true; false when there is none.
    std::function<bool(MSG& out, HWND filter, bool remove)> nextSynthetic;
    // Milliseconds until the next timer is due, -1 when none.
    std::function<int()> nextTimerDueMs;
    // Wakes a wait() in progress (a message was posted from within this program).
    std::function<void()> wake;
};
void setLoopHooks(LoopHooks hooks);

// ---- Test seams ----
using MessageBoxHandler = std::function<int(HWND owner, const std::string& text, const std::string& caption,
                                            UINT flags)>;
// Installs a handler that takes every MessageBox call (nullptr restores the default); gives the old one.
MessageBoxHandler setMessageBoxHandler(MessageBoxHandler handler);

} // namespace platform
