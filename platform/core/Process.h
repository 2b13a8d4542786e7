// SPDX-License-Identifier: GPL-3.0-or-later
// This program's side of the session: its arena mapping, its instance, its window classes and windows,
// its message queue and the hooks of the GUI half. One per process; the program has one thread.
#pragma once

#include "platform/core/Api.h"
#include "platform/core/Arena.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform::detail {

class Channel;

struct CaseLess {
    bool operator()(const std::string& a, const std::string& b) const;
};

struct LocalClass {
    WNDCLASS wc{};
    std::string name;
    std::string menuName;
};

struct LocalWindow {
    WindowInfo info;
    WNDPROC proc = nullptr;
    std::vector<std::byte> extra;
    std::uint64_t order = 0;
};

struct Process {
    Process();
    ~Process();
    std::unique_ptr<arena::Arena> arena;
    std::unique_ptr<Channel> channel;
    HINSTANCE instance = 0;
    HINSTANCE previous = 0;
    HINSTANCE starter = 0; // the program that started this one through LoadModule
    std::string module;
    bool left = false;

    std::map<std::string, LocalClass, CaseLess> classes;
    std::unordered_map<HWND, LocalWindow> windows;
    std::uint64_t windowOrder = 0;

    std::deque<MSG> posted;
    bool quitPending = false;
    int quitCode = 0;
    HINSTANCE sender = 0;
    // The deadline of the sent message being handled (CLOCK_MONOTONIC ns), 0 when it has none.
    std::int64_t sendDeadlineNs = 0;
    bool firstWaitSignalled = false;

    LoopHooks loop;
    WindowHooks windowHooks;

    // watchInstance: callbacks by instance, and the watched programs judged ended but not yet told.
    std::map<HINSTANCE, std::vector<std::function<void()>>> watchers;
    std::set<HINSTANCE> ended;
    // Peers whose connection closed: judged again at the next turn of the loop.
    std::set<HINSTANCE> suspects;
    // Watched programs that cannot be reached but whose process still runs (it may be ending, or its
    // socket file is gone): a pidfd of each wakes the loop when the process ends. Without pidfds,
    // they are judged again every kRecheckMs.
    std::map<HINSTANCE, int> endWatches;
    std::set<HINSTANCE> recheck;
    static constexpr int kRecheckMs = 100;
};

// The process's state once joined (every service asks for it: kept in one pointer).
extern Process* joinedProcess;
// Joins under the module name taken from the program's file name.
Process& joinByFileName();
// The process's state, joining the session on first use.
inline Process& process() {
    Process* p = joinedProcess;
    return p != nullptr ? *p : joinByFileName();
}
// The state when the session has been joined, else nullptr (never joins).
inline Process* joined() {
    return joinedProcess;
}
// Joins under that module name; gives the previous instance of the module.
HINSTANCE join(const std::string& moduleName);

// This program's window, or nullptr.
LocalWindow* localWindow(HWND wnd);

// Tells the program that started this one (through LoadModule) that it now waits for messages.
void signalFirstWait(Process& p);

} // namespace platform::detail
