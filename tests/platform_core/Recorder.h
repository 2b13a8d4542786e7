// SPDX-License-Identifier: GPL-3.0-or-later
// A window class whose procedure records every message it gets, for tests within one program.
#pragma once

#include "platform/core/Api.h"

#include <functional>
#include <vector>

namespace coretest {

// One logged call of the window procedure, with the sender as it was at that moment.
struct Seen {
    HWND wnd;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    HINSTANCE sender;
};

// A static inside an inline function is one object for the whole program, so each source file that
// includes this header sees the same log. Tests clear it themselves.
inline std::vector<Seen>& seen() {
    static std::vector<Seen> log;
    return log;
}

// Answers for chosen messages; others go to DefWindowProc.
inline std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>& answer() {
    static std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)> f;
    return f;
}

inline LRESULT recordingProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Logged before anything is answered, so nested messages appear after the one that caused
    // them. The sender has to be read here, since it is 0 outside a sent message.
    seen().push_back({wnd, msg, wParam, lParam, platform::senderInstance()});
    if (answer()) {
        if (auto r = answer()(wnd, msg, wParam, lParam)) {
            return *r;
        }
    }
    return DefWindowProc(wnd, msg, wParam, lParam);
}

inline const char* recorderClass() {
    // The class is registered on first use. If that fails, the flag stays false and the next call
    // tries again.
    static bool registered = false;
    if (!registered) {
        WNDCLASS wc{};
        wc.lpfnWndProc = recordingProc;
        wc.cbWndExtra = 8;
        wc.lpszClassName = "CoreTestRecorder";
        registered = RegisterClass(&wc) != 0;
    }
    return "CoreTestRecorder";
}

inline HWND makeWindow(const char* title, DWORD style = WS_OVERLAPPEDWINDOW, HWND parent = 0, HMENU id = 0) {
    return CreateWindow(recorderClass(), title, style, 0, 0, 100, 100, parent, id,
                        platform::currentInstance(), nullptr);
}

inline std::vector<UINT> messagesOf(HWND wnd) {
    std::vector<UINT> out;
    // Keeps the order of arrival, which lets tests compare whole sequences or look at the last
    // message.
    for (auto& s : seen()) {
        if (s.wnd == wnd) {
            out.push_back(s.msg);
        }
    }
    return out;
}

} // namespace coretest
