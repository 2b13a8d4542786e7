// SPDX-License-Identifier: GPL-3.0-or-later
// A temporary directory of the test's own, removed at the end.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

class TempDir {
  public:
    TempDir() {
        // mkdtemp replaces the six X's in place, so the pattern has to be writable and afterwards
        // holds the real name.
        std::string pattern = (std::filesystem::temp_directory_path() / "orbis-test-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        // The error_code form keeps the destructor from throwing.
        std::filesystem::remove_all(path_, ec);
    }
    // A copy would remove the same directory.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};
