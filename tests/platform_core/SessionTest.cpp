// SPDX-License-Identifier: GPL-3.0-or-later
// The session directory's checks, and a program refusing to join a bad one.
#include "platform/core/Session.h"
#include "platform/core/testing/TempSession.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Each test works below its own temporary directory, so the bad directories it makes are gone with
// the rest of the tree afterwards.
class SessionDirectory : public ::testing::Test {
  protected:
    void SetUp() override { base = platform::testing::makeTempDir("orbis-sd"); }
    void TearDown() override { fs::remove_all(base); }

    // Turns the outcome of the check into text: empty when the directory is accepted, the
    // SessionError's message when it is refused. A bad directory that slips through therefore
    // gives an empty string, in which no expected reason can be found.
    std::string refusal(const std::string& dir) {
        try {
            platform::session::checkDirectory(dir);
        } catch (const platform::SessionError& e) {
            return e.what();
        }
        return {};
    }
    std::string base;
};

TEST_F(SessionDirectory, MissingDirectoryIsCreatedPrivate) {
    const std::string dir = base + "/new";
    EXPECT_EQ(refusal(dir), "");
    struct stat st {};
    ASSERT_EQ(stat(dir.c_str(), &st), 0);
    // The mask drops the file type bits that stat reports along with the permissions.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(refusal(dir), "") << "an existing private directory is accepted";
}

TEST_F(SessionDirectory, UnsafeDirectoriesAreRefusedWithTheReason) {
    // The link's target is private and owned by this user, so the refusal in that case can only be
    // owed to the link itself.
    const std::string good = base + "/good";
    fs::create_directory(good);
    chmod(good.c_str(), 0700);
    struct Case {
        const char* what;
        std::string dir;
        std::function<void()> make;
        const char* reason;
    } cases[] = {
        {"open to others", base + "/open",
         [&] {
             mkdir((base + "/open").c_str(), 0700);
             chmod((base + "/open").c_str(), 0705);
         },
         "open to group or others"},
        {"open to group", base + "/group",
         [&] {
             mkdir((base + "/group").c_str(), 0700);
             chmod((base + "/group").c_str(), 0770);
         },
         "open to group or others"},
        {"symbolic link", base + "/link", [&] { fs::create_directory_symlink(good, base + "/link"); },
         "symbolic link"},
        {"a file", base + "/file", [&] { std::ofstream(base + "/file") << "x"; }, "not a directory"},
        {"too long", base + "/" + std::string(80, 'x'), [] {}, "too long"},
        {"relative", "relative/dir", [] {}, "absolute"},
    };
    // The last two cases make nothing on disk; their refusal has to come from the path's length or
    // form.
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        std::string message = refusal(c.dir);
        EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        EXPECT_NE(message.find(c.dir), std::string::npos) << "the message names the directory: " << message;
    }
}

TEST_F(SessionDirectory, DirectoryOfAnotherUserIsRefused) {
    const std::string dir = base + "/theirs";
    mkdir(dir.c_str(), 0700);
    // Only root may give a directory away. Otherwise "/" is checked, which can be refused for more
    // than one reason, so just the presence of a message is tested.
    if (getuid() == 0) {
        ASSERT_EQ(chown(dir.c_str(), 65534, 65534), 0);
        std::string message = refusal(dir);
        EXPECT_NE(message.find("belongs to another user"), std::string::npos) << message;
    } else {
        // Without root no directory can be given away; a system one stands in for it.
        std::string message = refusal("/");
        EXPECT_FALSE(message.empty());
    }
}

TEST_F(SessionDirectory, ProgramRefusesToJoinAndSaysWhy) {
    const std::string open = base + "/open";
    mkdir(open.c_str(), 0700);
    // mkdir's mode is cut by the umask, 0777 becoming 0755 under 022; chmod sets the bits exactly.
    chmod(open.c_str(), 0777);
    char self[4096] = {};
    // readlink writes no terminator. Leaving the last byte of the zeroed buffer out of the size
    // keeps the path a valid string.
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    const std::string peer = fs::path(self).parent_path() / "orbis_core_peer";
    const std::string err = base + "/err";
    // The variable is set for the started program alone, and its error output is kept in a file
    // outside the refused directory.
    const std::string command = "ORBIS_SESSION_DIR='" + open + "' '" + peer + "' 2>'" + err + "'";
    int status = std::system(command.c_str());
    // system gives a wait status, not an exit code; the code may be taken from it only after a
    // normal exit.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    std::ifstream in(err);
    std::string message((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(message.find("open to group or others"), std::string::npos) << message;
    EXPECT_FALSE(fs::exists(open + "/arena")) << "nothing was made in the refused directory";
}

} // namespace
