// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/testing/TempSession.h"

#include "platform/core/Api.h"
#include "platform/core/Process.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <thread>
#include <unistd.h>
#include <vector>

namespace platform::testing {

// Gives tests throwaway directories and a session of their own. makeTempDir creates a unique
// directory or throws, TempDir removes one at scope end, and TempSession points the environment at
// one. The session's destructor ends the other programs before it deletes the directory they use.
std::string makeTempDir(const std::string& prefix) {
    std::string pattern = "/tmp/" + prefix + "-XXXXXX";
    // mkdtemp writes the final name into its argument, so it needs a writable, terminated buffer.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr) {
        throw std::runtime_error("cannot make a temporary directory " + pattern);
    }
    return buffer.data();
}

TempDir::~TempDir() {
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

TempSession::TempSession() : dir_(makeTempDir("orbis-t")) {
    setenv("ORBIS_SESSION_DIR", dir_.c_str(), 1);
}

TempSession::~TempSession() {
    endOtherPrograms();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

void TempSession::endOtherPrograms() {
    detail::Process* p = detail::joined();
    if (p == nullptr) {
        return;
    }
    // The list is copied so that the lock is free during the kills and the wait.
    std::vector<std::pair<HINSTANCE, pid_t>> others;
    {
        arena::Locked h(*p->arena);
        if (!h) {
            return;
        }
        for (auto& e : h->programs) {
            if (e.used != 0 && e.instance != p->instance) {
                others.emplace_back(e.instance, e.pid);
            }
        }
    }
    for (auto& [instance, pid] : others) {
        if (isInstanceRunning(instance)) {
            kill(pid, SIGKILL);
        }
    }
    // One limit of ten seconds covers all programs together; after that the function returns even
    // if some still run.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (auto& [instance, pid] : others) {
        while (isInstanceRunning(instance) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
}

} // namespace platform::testing
