// SPDX-License-Identifier: GPL-3.0-or-later
// The core services: session-wide global memory, windows and messages within and between programs,
// the start of another program, and the message box. Application code calls them by their classic
// names; the platform namespace holds what this layer adds for its GUI half and for tests. Every
// service is for the program's one thread; the first call joins the session when the entry has not.
#pragma once

#include "platform/core/Types.h"

#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

// ---- Global memory (one shared arena per session) ----
// A size that cannot be served (0, or 32 768 and more given as a 16-bit signed size widened with its
// sign, or more than the arena holds) gives 0, and so does a block that would take the program past
// half of the heap: no program may starve the others. Blocks are never moved, so a locked pointer stays valid
// until GlobalFree. GlobalLock of a stale or unknown handle gives nullptr.
HGLOBAL GlobalAlloc(UINT flags, DWORD bytes);
void* GlobalLock(HGLOBAL mem);
BOOL GlobalUnlock(HGLOBAL mem);
HGLOBAL GlobalFree(HGLOBAL mem); // 0 on success, the handle when it names no block
DWORD GlobalSize(HGLOBAL mem);   // 0 for a stale or unknown handle

// ---- Windows ----
// What WM_CREATE's lParam points to.
struct CREATESTRUCT {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    DWORD style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
};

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
inline LPCSTR MAKEINTRESOURCE(WORD id) {
    return reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(id));
}
inline bool IS_INTRESOURCE(LPCSTR name) {
    return reinterpret_cast<std::uintptr_t>(name) <= 0xFFFFu;
}

ATOM RegisterClass(const WNDCLASS* wc);
// Sends WM_CREATE before it returns. Positions are screen coordinates of the frame's top-left corner.
HWND CreateWindow(LPCSTR className, LPCSTR title, DWORD style, int x, int y, int width, int height,
                  HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
BOOL DestroyWindow(HWND wnd);
BOOL IsWindow(HWND wnd);                         // false once the window's program has ended
// Class ignoring letter case (nullptr: any), exact title (nullptr: any), across the session's programs.
HWND FindWindow(LPCSTR className, LPCSTR title);
HWND GetWindow(HWND wnd, UINT cmd);              // GW_HWNDFIRST / GW_HWNDNEXT over top-level windows
WORD GetWindowWord(HWND wnd, int index);         // GWW_HINSTANCE, GWW_ID
// Index 0 and up: the window's extra bytes (cbWndExtra) of the program's own windows.
WORD SetWindowWord(HWND wnd, int index, WORD value);
LONG GetWindowLong(HWND wnd, int index);
LONG SetWindowLong(HWND wnd, int index, LONG value);
int GetWindowTextLength(HWND wnd);
int GetClassName(HWND wnd, LPSTR buffer, int size);
BOOL IsChild(HWND parent, HWND wnd);
HWND GetParent(HWND wnd);
// Sends WM_SETTEXT to one of this program's windows; another program's window is left as it is.
void SetWindowText(HWND wnd, LPCSTR text);
// This program's windows answer WM_GETTEXT; another program's give the title the session holds.
int GetWindowText(HWND wnd, LPSTR buffer, int size); // cut to size - 1 characters, terminated
LRESULT DefWindowProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);

// ---- Messages ----
UINT RegisterWindowMessage(LPCSTR name); // same name, same number in every program of the session
BOOL PostMessage(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
// A send to a window of another program waits for its answer and meanwhile serves only messages sent
// to this program. A window that is gone, a peer that ends, or no answer within the time limit gives 0;
// platform::trySendMessage tells that failure apart. Between programs a message whose lParam points to
// the sender's data (WM_CREATE, WM_SETTEXT, WM_GETTEXT) is refused, sent or posted.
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

// A session directory or arena that cannot be used safely; the message says which and why.
class SessionError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Start errors of LoadModule besides 2 (file not found).
constexpr HINSTANCE START_ERROR_OUT_OF_MEMORY = 0;
constexpr HINSTANCE START_ERROR_ACCESS = 5;      // found but not executable
constexpr HINSTANCE START_ERROR_BAD_FORMAT = 11; // the system refused to run the file
constexpr HINSTANCE START_ERROR_NO_ANSWER = 20;  // ended, or did not wait for its first message in time

// The program entry behind main(): joins the session under the upper-cased file name of argv[0]
// (without ".exe") and calls WINMAIN. A GUI's own main() creates its application object first and
// then calls this. Gives WINMAIN's result, or 1 with a message on standard error when the session
// cannot be joined.
int runWinMain(int argc, char** argv);

// The session join of runWinMain on its own, for a main() that joins before it builds its toolkit:
// the previous instance, or nullopt with the message on standard error when the session cannot be
// joined. Joining again (runWinMain's own join) gives the same previous instance.
std::optional<HINSTANCE> joinProgramSession(int argc, char** argv);

// Leaves the session: this program's windows and blocks are freed and its entry removed. Runs at exit
// by itself; safe to call more than once.
void leaveSession();

// The instance of the program whose sent message is being handled (this program's own instance for a
// send within the program); 0 outside a sent message, and when the sending connection's process is
// not the one the program table lists under the instance it introduced itself with.
HINSTANCE senderInstance();

// Calls back once, from the message loop, when the program of that instance is judged ended (its
// socket closed or refused). Fires at the next loop turn when the instance is not running now.
void watchInstance(HINSTANCE instance, std::function<void()> ended);

// Whether the program of that instance is running (judged by its socket).
bool isInstanceRunning(HINSTANCE instance);

// The time limit for a started program to reach its first wait ($ORBIS_START_TIMEOUT_MS, else 8000).
int startTimeoutMs();

// The send of SendMessage, with its failure told apart from an answer: nullopt when the window names
// no live window, its program ended, or it did not answer within the time limit and its margin.
std::optional<LRESULT> trySendMessage(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);

// The time limit of a send between programs, in milliseconds ($ORBIS_SEND_TIMEOUT_MS, else 5000). The
// receiving program is told the moment it ends (sendDeadlineNs); the sender waits sendMarginMs() past it
// before it gives up, so that an answer made just in time still reaches it.
int sendTimeoutMs();
// How long a sender waits past its deadline for the answer, in milliseconds ($ORBIS_SEND_MARGIN_MS,
// else 2000): room for a change committed just before the deadline to be answered.
int sendMarginMs();
// The deadline of the sent message being handled: the end of its sender's time limit, in nanoseconds of
// CLOCK_MONOTONIC. A change that cannot be made before it must not be made at all, since its sender
// will by then report it as failed. nullopt outside a message sent by another program, and for a
// sender that gave none.
std::optional<std::int64_t> sendDeadlineNs();

// GlobalAlloc followed by a copy of the first bytes into the new block (no more than its size), under
// one hold of the session lock: what GlobalAlloc, GlobalLock, a copy and GlobalUnlock do, at a third
// of the lock traffic. 0 when the block cannot be had, as for GlobalAlloc.
HGLOBAL allocFilled(UINT flags, DWORD bytes, std::span<const std::uint8_t> first);

// A copy of the block's first bytes (no more than its size) into out, then GlobalFree, under one hold
// of the session lock. False, with out left as it was, when the handle names no block (it is freed all
// the same when it names one whose bytes could not be reached).
bool copyOutAndFree(HGLOBAL mem, std::span<std::uint8_t> out);

// Whether this program's last call failed because another program kept the session's shared arena
// locked past the time limit ($ORBIS_LOCK_TIMEOUT_MS, else 10000; standard error then says which). A
// call that fails so gives its failure value (0, nullptr, FALSE) as for any other failure.
bool arenaLockTimedOut();

// The session directory after its checks; throws platform::SessionError with a clear message when the
// directory is refused.
const std::string& sessionDirectory();

// This program's instance handle (0 before the session is joined).
HINSTANCE currentInstance();

// The instance of the program that started this one through LoadModule; 0 for a program started
// otherwise, and before the session is joined.
HINSTANCE starterInstance();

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
    // TranslateMessage: makes character messages from key messages; gives whether it did.
    std::function<bool(const MSG& msg)> translate;
};
void setLoopHooks(LoopHooks hooks);

// The descriptors the loop must watch for messages from other programs (they change as programs
// connect: ask again before each wait). GetMessage passes them to LoopHooks::wait itself.
std::vector<int> loopDescriptors();
// Reads whatever arrived on those descriptors and runs the sent messages among them; posted ones
// join the queue. Never blocks.
void serveIncoming();

// What the GUI half learns of this program's windows. Each hook runs in the program's own thread.
struct WindowHooks {
    // The window exists (handle, class, style, size known) and WM_CREATE is about to be sent.
    std::function<void(HWND wnd)> created;
    // WM_DESTROY has been sent; the handle is freed right after.
    std::function<void(HWND wnd)> destroyed;
    // The window's text changed (SetWindowText or WM_SETTEXT reaching DefWindowProc).
    std::function<void(HWND wnd)> textChanged;
};
void setWindowHooks(WindowHooks hooks);

// What CreateWindow was given, for this program's own windows.
struct WindowInfo {
    std::string className;
    std::string title;
    DWORD style = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    HWND parent = 0;
    WORD id = 0;
    HINSTANCE instance = 0;
    HMENU menu = 0; // top-level windows: the menu argument
    LPVOID createParam = nullptr;
};
// nullptr when the window is not one of this program's.
const WindowInfo* windowInfo(HWND wnd);
// This program's windows, in creation order.
std::vector<HWND> ownWindows();
// The window procedure of one of this program's windows; setWindowProc gives the old one.
WNDPROC windowProc(HWND wnd);
WNDPROC setWindowProc(HWND wnd, WNDPROC proc);
// The class registered by this program under that name (letter case ignored); nullptr when none.
const WNDCLASS* findClass(LPCSTR className);
// Puts a top-level window at the top of the order GetWindow walks.
void bringToTop(HWND wnd);

// ---- Test seams ----
using MessageBoxHandler =
    std::function<int(HWND owner, const std::string& text, const std::string& caption, UINT flags)>;
// Installs a handler that takes every MessageBox call (nullptr restores the default); gives the old one.
MessageBoxHandler setMessageBoxHandler(MessageBoxHandler handler);
// The box shown when no test handler is installed: the GUI half installs the real box here at start
// (nullptr restores the text on standard error).
MessageBoxHandler setMessageBoxImplementation(MessageBoxHandler box);

} // namespace platform
