// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/EarlyWork.h"

#include "platform/core/Api.h"
#include "platform/core/StartupTrace.h"

#include <exception>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace platform {
namespace {

// Runs one registered function on a helper thread and brings its outcome back to the program's
// thread. A thread-local flag set on the helper lets holdEarlyMessageBox tell its boxes from those
// of other threads. The state has no lock of its own: the join in finishEarlyWork is what makes
// failure and held readable afterwards.
struct HeldBox {
    HWND owner;
    std::string text;
    std::string caption;
    UINT flags;
};

struct Early {
    EarlyWork work = nullptr;
    std::thread helper;
    bool started = false;
    std::exception_ptr failure;
    std::vector<HeldBox> held; // written by the helper while it runs, read once it has been joined
};

Early& early() {
    static Early e;
    return e;
}

thread_local bool onEarlyThread = false;

} // namespace

void setEarlyWork(EarlyWork work) {
    early().work = work;
}

void startEarlyWork(HINSTANCE previous) {
    Early& e = early();
    if (e.work == nullptr || e.started)
        return;
    // Never reset, so a second call returns above; assigning to a std::thread that is still
    // joinable would end the process.
    e.started = true;
    const HINSTANCE instance = currentInstance();
    e.helper = std::thread([&e, instance, previous] {
        onEarlyThread = true;
        startupMark("early work");
        // An exception that leaves a thread's function calls std::terminate, so it is kept for
        // finishEarlyWork.
        try {
            e.work(instance, previous);
        } catch (...) {
            e.failure = std::current_exception();
        }
        startupMark("early work done");
    });
}

void finishEarlyWork() {
    Early& e = early();
    if (e.helper.joinable())
        e.helper.join();
    // Cleared before the throw: a second finishEarlyWork returns normally.
    if (e.failure)
        std::rethrow_exception(std::exchange(e.failure, nullptr));
}

bool earlyWorkStarted() {
    return early().started;
}

int showHeldMessageBoxes() {
    // Emptied before the first box opens, so a call made meanwhile repeats none.
    std::vector<HeldBox> boxes = std::exchange(early().held, {});
    for (const HeldBox& box : boxes)
        MessageBox(box.owner, box.text.c_str(), box.caption.c_str(), box.flags);
    return static_cast<int>(boxes.size());
}

namespace detail {

bool holdEarlyMessageBox(HWND owner, const std::string& text, const std::string& caption, UINT flags) {
    if (!onEarlyThread)
        return false;
    early().held.push_back(HeldBox{owner, text, caption, flags});
    return true;
}

} // namespace detail

} // namespace platform
