// SPDX-License-Identifier: GPL-3.0-or-later
// Starting the test peer and waiting on it, for the tests between programs.
#pragma once

#include "PeerProtocol.h"
#include "platform/core/Api.h"

#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <thread>

namespace coretest {

struct Started {
    HINSTANCE instance = 0;
    HWND wnd = 0;
};

// The started program's first top-level window without a parent, found by instance the way the
// database client finds its server.
inline HWND windowOfInstance(HWND start, HINSTANCE instance) {
    for (HWND w = GetWindow(start, GW_HWNDFIRST); w != 0; w = GetWindow(w, GW_HWNDNEXT)) {
        if (GetWindowWord(w, GWW_HINSTANCE) == instance && GetParent(w) == 0) {
            return w;
        }
    }
    return 0;
}

inline HINSTANCE load(const char* module, const char* cmdLine = "", WORD show = SW_HIDE) {
    const WORD showBlock[2] = {2, show};
    LOADPARMS parms{0, cmdLine, showBlock, nullptr};
    return LoadModule(module, &parms);
}

// Runs the loop (sent and posted messages) until the condition holds or the time runs out.
inline bool waitUntil(const std::function<bool()>& done, int ms = 10000) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        MSG m;
        while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) {
            DispatchMessage(&m);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Sets an environment variable for a scope.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    const char* name_;
    std::optional<std::string> old_;
};

inline long elapsedMs(std::chrono::steady_clock::time_point since) {
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - since)
            .count());
}

} // namespace coretest
