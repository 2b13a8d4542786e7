// SPDX-License-Identifier: GPL-3.0-or-later
// Whatever stands at a profile file's name - a FIFO, a device, a directory, a socket, a huge file, a
// file that gives more than its size says - reading gives the defaults at once and writing leaves the
// name alone, each with one line on standard error; a symbolic link to a regular file is read, and
// written through, staying a link. Each read and write runs in a child process with a time limit and
// an address-space limit, so a read that blocks or never ends fails the case instead of the machine.
#include "platform/profile/Profile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

int lineCount(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

struct ChildRun {
    bool finished = false; // exited by itself within the time limit
    int exitCode = -1;     // -1 when it died of a signal
    std::string out, err;
};

// Runs `body` in a child whose standard output and error go to files, ending it after `limit`.
ChildRun runInChild(const fs::path& scratch, const std::function<void()>& body,
                    std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const fs::path outPath = scratch / "child.out", errPath = scratch / "child.err";
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        const rlimit memory{rlim_t{1} << 30, rlim_t{1} << 30};
        setrlimit(RLIMIT_AS, &memory);
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        body();
        std::fflush(nullptr);
        _exit(0);
    }
    ChildRun run;
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            run.out = slurp(outPath);
            run.err = slurp(errPath);
            return run;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    run.finished = WIFEXITED(status);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = slurp(outPath);
    run.err = slurp(errPath);
    return run;
}

// The three preferences as the program's start-up reads them, one key at a time.
void readThreeKeys() {
    const char* keys[][2] = {{"DEFAULT BUTTON", "Red"}, {"USER INFO", "No"}, {"STATE INFO", "No"}};
    for (const auto& key : keys) {
        char value[11] = {};
        GetPrivateProfileString("Orbis", key[0], key[1], value, sizeof value, "orbis.ini");
        std::printf("%s|", value);
    }
}

// The three preferences as Save Settings writes them; 1 for each write that says TRUE.
void writeThreeKeys() {
    const char* keys[][2] = {{"DEFAULT BUTTON", "Light Blue"}, {"USER INFO", "Yes"}, {"STATE INFO", "No"}};
    for (const auto& key : keys)
        std::printf("%d", WritePrivateProfileString("Orbis", key[0], key[1], "orbis.ini") ? 1 : 0);
}

const char kYellow[] = "[Orbis]\nDEFAULT BUTTON=Yellow\nUSER INFO=Yes\n";

class ProfileFileKinds : public testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "orbis-kinds-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        config = root / "config";
        fs::create_directories(config);
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        ini = config / "orbis.ini";
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    fs::path root, config, ini;
};

// A Unix socket bound at the name, as a program listening there would leave it.
void bindSocket(const fs::path& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.string().size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, path.c_str());
    ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    close(fd);
}

TEST_F(ProfileFileKinds, WhatIsNoRegularFileGivesTheDefaultsAndIsLeftAlone) {
    const std::string big = std::string(kYellow) + std::string(2u << 20, ';');
    const struct {
        const char* what;
        std::function<void(const fs::path&)> make;
        const char* why; // what the line on standard error says about the name
    } cases[] = {
        {"a FIFO", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); },
         "is a FIFO, not a regular file"},
        {"a link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
         "is a character device, not a regular file"},
        {"a link to /dev/null", [](const fs::path& p) { fs::create_symlink("/dev/null", p); },
         "is a character device, not a regular file"},
        {"a directory", [](const fs::path& p) { fs::create_directory(p); },
         "is a directory, not a regular file"},
        {"a socket", bindSocket, "is a socket, not a regular file"},
        {"a 2 MiB file", [&](const fs::path& p) { std::ofstream(p, std::ios::binary) << big; },
         "is longer than 1 MiB"},
        // A regular file whose size says 0 and that gives bytes without end, as a file growing faster
        // than it is read does.
        {"a link to a file that gives more than its size",
         [](const fs::path& p) { fs::create_symlink("/proc/self/pagemap", p); },
         "went past 1 MiB while it was read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(ini);
        c.make(ini);
        const auto kind = fs::symlink_status(ini).type();

        const auto start = std::chrono::steady_clock::now();
        const ChildRun read = runInChild(root, readThreeKeys);
        const auto took = std::chrono::steady_clock::now() - start;
        ASSERT_TRUE(read.finished) << "the read did not end by itself";
        EXPECT_EQ(read.exitCode, 0);
        EXPECT_EQ(read.out, "Red|No|No|");
        EXPECT_LT(took, std::chrono::seconds(5));
        EXPECT_EQ(lineCount(read.err), 1) << read.err;
        EXPECT_NE(read.err.find(ini.string() + " " + c.why), std::string::npos) << read.err;
        EXPECT_NE(read.err.find("the defaults hold"), std::string::npos) << read.err;

        const ChildRun write = runInChild(root, writeThreeKeys);
        ASSERT_TRUE(write.finished) << "the write did not end by itself";
        EXPECT_EQ(write.out, "000");
        EXPECT_EQ(lineCount(write.err), 1) << write.err;
        EXPECT_NE(write.err.find(c.why), std::string::npos) << write.err;
        EXPECT_NE(write.err.find("left alone"), std::string::npos) << write.err;
        EXPECT_EQ(fs::symlink_status(ini).type(), kind);
        if (kind == fs::file_type::regular) {
            EXPECT_TRUE(slurp(ini) == big);
        }
        if (kind == fs::file_type::directory) {
            EXPECT_TRUE(fs::is_empty(ini));
        }
        int entries = 0;
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(config))
            ++entries;
        EXPECT_EQ(entries, 1) << "a file was left beside the name";
    }
}

TEST_F(ProfileFileKinds, ALinkToARegularFileIsReadAndStaysALinkWhenWritten) {
    const fs::path elsewhere = root / "dotfiles" / "orbis.ini";
    fs::create_directories(elsewhere.parent_path());
    std::ofstream(elsewhere, std::ios::binary) << kYellow;
    fs::permissions(elsewhere, fs::perms(0640));
    // A chain of two links, the first one relative, as a dotfile manager makes them.
    fs::create_symlink(elsewhere, root / "hop");
    fs::create_symlink("../hop", ini);

    const ChildRun read = runInChild(root, readThreeKeys);
    ASSERT_TRUE(read.finished);
    EXPECT_EQ(read.out, "Yellow|Yes|No|");
    EXPECT_EQ(read.err, "");

    const ChildRun write = runInChild(root, writeThreeKeys);
    ASSERT_TRUE(write.finished);
    EXPECT_EQ(write.out, "111");
    EXPECT_EQ(write.err, "");
    EXPECT_TRUE(fs::is_symlink(ini));
    EXPECT_EQ(fs::read_symlink(ini), "../hop");
    EXPECT_TRUE(fs::is_symlink(root / "hop"));
    EXPECT_EQ(slurp(elsewhere), "[Orbis]\nDEFAULT BUTTON=Light Blue\nUSER INFO=Yes\nSTATE INFO=No\n");
    EXPECT_EQ(fs::status(elsewhere).permissions(), fs::perms(0640));
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(elsewhere.parent_path()))
        ++entries;
    EXPECT_EQ(entries, 1) << "a temporary file was left beside the target";
}

TEST_F(ProfileFileKinds, ALinkThatLeadsNowhereIsLeftAlone) {
    fs::create_symlink(root / "missing" / "orbis.ini", ini);
    const ChildRun read = runInChild(root, readThreeKeys);
    ASSERT_TRUE(read.finished);
    EXPECT_EQ(read.out, "Red|No|No|");
    EXPECT_EQ(read.err, ""); // no file to read: the plain missing case

    const ChildRun write = runInChild(root, writeThreeKeys);
    EXPECT_EQ(write.out, "000");
    EXPECT_NE(write.err.find("leads to no file"), std::string::npos) << write.err;
    EXPECT_TRUE(fs::is_symlink(ini));
    EXPECT_FALSE(fs::exists(root / "missing"));
}

// Without read permission the old settings are unknown, so rewriting the file would lose them. File
// modes refuse nothing to root: then the file and its directory are given to "nobody" and the child
// runs as that user.
TEST_F(ProfileFileKinds, AFileThatCannotBeReadIsNotOverwritten) {
    std::ofstream(ini, std::ios::binary) << kYellow;
    fs::permissions(ini, fs::perms::owner_write);
    const bool asRoot = geteuid() == 0;
    const uid_t nobody = 65534;
    if (asRoot) {
        ASSERT_EQ(chmod(root.c_str(), 0755), 0);
        ASSERT_EQ(chown(config.c_str(), nobody, nobody), 0);
        ASSERT_EQ(chown(ini.c_str(), nobody, nobody), 0);
    }
    const auto asUser = [&](void (*body)()) {
        return [=] {
            if (asRoot && (setgid(nobody) != 0 || setuid(nobody) != 0))
                _exit(3);
            body();
        };
    };
    const ChildRun read = runInChild(root, asUser(readThreeKeys));
    EXPECT_EQ(read.exitCode, 0);
    EXPECT_EQ(read.out, "Red|No|No|");
    EXPECT_NE(read.err.find("cannot be read (Permission denied)"), std::string::npos) << read.err;
    const ChildRun write = runInChild(root, asUser(writeThreeKeys));
    EXPECT_EQ(write.out, "000");
    EXPECT_NE(write.err.find("left alone"), std::string::npos) << write.err;
    fs::permissions(ini, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(slurp(ini), kYellow);
}

} // namespace
