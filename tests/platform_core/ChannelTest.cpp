// SPDX-License-Identifier: GPL-3.0-or-later
// The message socket refuses connections from another user's programs.
#include "platform/core/Channel.h"
#include "platform/core/testing/TempSession.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using platform::detail::Channel;
using platform::detail::Frame;
using platform::detail::FrameKind;

// In a child process, optionally as another user: connects to the socket, introduces itself and
// posts one message. Gives the child's exit status (0: everything was written).
int postFromChild(const std::string& path, bool asOtherUser) {
    pid_t pid = fork();
    if (pid == 0) {
        if (asOtherUser && (setgid(65534) != 0 || setuid(65534) != 0)) {
            _exit(10);
        }
        int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
        if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
            _exit(11);
        }
        Frame hello{};
        hello.kind = FrameKind::Hello;
        hello.sender = 999;
        Frame post = hello;
        post.kind = FrameKind::Post;
        post.msg = WM_USER;
        bool ok = send(fd, &hello, sizeof hello, MSG_NOSIGNAL) == sizeof hello &&
                  send(fd, &post, sizeof post, MSG_NOSIGNAL) == sizeof post;
        _exit(ok ? 0 : 12);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(MessageSocket, RefusesAnotherUsersConnection) {
    if (getuid() != 0) {
        GTEST_SKIP() << "only root can run a program as another user";
    }
    // A directory and socket open to the other user, so that only the peer check stands in the way.
    const platform::testing::TempDir temp("orbis-cred");
    const std::string& dir = temp.path();
    chmod(dir.c_str(), 0777);
    Channel channel(dir, "s.sock");
    chmod((dir + "/s.sock").c_str(), 0777);
    int posts = 0;
    channel.onPost = [&](const Frame&) { ++posts; };
    auto pumpAWhile = [&] {
        for (int i = 0; i < 20; ++i) {
            channel.pump();
            usleep(1000);
        }
    };
    ASSERT_EQ(postFromChild(dir + "/s.sock", true), 0);
    pumpAWhile();
    EXPECT_EQ(posts, 0) << "another user's post was taken";
    ASSERT_EQ(postFromChild(dir + "/s.sock", false), 0);
    pumpAWhile();
    EXPECT_EQ(posts, 1) << "this user's post was not taken";
}

} // namespace
