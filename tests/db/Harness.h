// SPDX-License-Identifier: GPL-3.0-or-later
// What the tests of the database client and server share: a database directory of their own with the
// Orbis dictionary, a hidden top-level window to start the server's search from, bounded waits, and
// the processes of this session by program name (to kill a server or an opener outright).
#pragma once

#include "platform/core/Api.h"
#include "tests/db/OrbisDictionary.h"
#include "tests/db/TempDir.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace dbtest {

inline constexpr const char* DICTIONARY_NAME = "orbisdb2.dbd";

// Waits until the condition holds or the time is up (10 s, a loaded machine included).
inline bool waitUntil(const std::function<bool()>& condition,
                      std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

inline constexpr const char* DATA_FILE_NAME = "orbisdb2.db";

// A database directory: the dictionary written in, the directory as the system passes it (with "/").
// A new database is made as makedb makes one, beside the server: the tests create the data file
// (empty, which the server's open fills with the dictionary's tables), since the server never does.
class Database {
  public:
    enum class DataFile { Empty, None };
    explicit Database(const char* dictionary = ORBIS_DICTIONARY, DataFile data = DataFile::Empty) {
        if (dictionary) {
            std::ofstream out(dir_.path() / DICTIONARY_NAME, std::ios::binary);
            out << dictionary;
        }
        if (data == DataFile::Empty)
            std::ofstream(dir_.path() / DATA_FILE_NAME, std::ios::binary);
    }
    std::string directory() const { return dir_.path().string() + "/"; }
    std::filesystem::path path(const char* file) const { return dir_.path() / file; }
    std::string serverTitle() const { return "DBSERVER " + directory() + DICTIONARY_NAME; }

  private:
    TempDir dir_;
};

inline LRESULT OWNERPROC(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    return DefWindowProc(w, m, wp, lp);
}

// A hidden top-level window of the test program.
inline HWND ownerWindow() {
    static HWND owner = [] {
        WNDCLASS wc{};
        wc.lpfnWndProc = OWNERPROC;
        wc.hInstance = platform::currentInstance();
        wc.lpszClassName = "DbTestOwner";
        RegisterClass(&wc);
        return CreateWindow("DbTestOwner", "db test", WS_OVERLAPPED, 0, 0, 10, 10, 0, 0,
                            platform::currentInstance(), nullptr);
    }();
    return owner;
}

// The process ids of the running programs of this session with that file name.
inline std::vector<pid_t> pidsOf(const std::string& program) {
    std::vector<pid_t> out;
    const char* session = std::getenv("ORBIS_SESSION_DIR");
    const std::string mark = std::string("ORBIS_SESSION_DIR=") + (session ? session : "");
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::error_code ec;
        const auto exe = std::filesystem::read_symlink(entry.path() / "exe", ec);
        if (ec || exe.filename() != program)
            continue;
        std::ifstream env(entry.path() / "environ", std::ios::binary);
        std::string var;
        while (std::getline(env, var, '\0'))
            if (var == mark)
                out.push_back(static_cast<pid_t>(std::stoi(name)));
    }
    return out;
}

// SIGKILLs every program of that name in this session; gives how many there were.
inline std::size_t killAll(const std::string& program) {
    const auto pids = pidsOf(program);
    for (pid_t p : pids)
        ::kill(p, SIGKILL);
    return pids.size();
}

} // namespace dbtest
