// SPDX-License-Identifier: GPL-3.0-or-later
// A private session for a test process: a fresh session directory set in $ORBIS_SESSION_DIR before
// the first platform call, and removed afterwards together with every program still running in it.
#pragma once

#include <string>

namespace platform::testing {

class TempSession {
  public:
    TempSession();
    ~TempSession();
    TempSession(const TempSession&) = delete;
    TempSession& operator=(const TempSession&) = delete;

    const std::string& dir() const { return dir_; }

    // Ends (SIGKILL) every other running program of the session and waits until they are gone.
    static void endOtherPrograms();

  private:
    std::string dir_;
};

// Makes a fresh directory under /tmp (short, so that socket paths fit); mode 0700.
std::string makeTempDir(const std::string& prefix);

// A fresh directory under /tmp, removed with all it holds at the end of the scope.
class TempDir {
  public:
    explicit TempDir(const std::string& prefix) : path_(makeTempDir(prefix)) {}
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

} // namespace platform::testing
