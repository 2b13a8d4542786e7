// SPDX-License-Identifier: GPL-3.0-or-later
// An arena file written over (its magic left as it was) or cut short. A program that joins never
// crashes or hangs on it: with no running program using the arena it makes a new one and runs; with
// one still using it, it refuses and says what to do.
#include "platform/core/Arena.h"
#include "platform/core/testing/TempSession.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using platform::arena::Header;

// The lock word a holder leaves when it dies inside the lock: the next program to lock repairs.
constexpr int kLeftByADeadHolder = 0x40000000;

struct Damage {
    const char* what;
    std::function<void(Header&)> writeOver; // applied to the mapped header; nullptr: the file is cut
    bool repairedInUse;                     // mended in place even while another program uses it
    friend void PrintTo(const Damage& d, std::ostream* os) { *os << d.what; }
};

struct Joined {
    int status = -1; // exit status, or -1 when it did not end by itself
    int signal = 0;  // how it ended otherwise
    std::string said;
};

std::string peerProgram() {
    char self[4096] = {};
    EXPECT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    return fs::path(self).parent_path() / "orbis_core_peer";
}

// Runs the test peer as a new program of the session: it joins, makes its window, takes and frees a
// few blocks and ends with 4.
Joined join(const std::string& dir) {
    const std::string err = dir + "/err";
    const std::string command = "ORBIS_SESSION_DIR='" + dir +
                                "' ORBIS_LOCK_TIMEOUT_MS=1000 timeout -s KILL 30 '" + peerProgram() +
                                "' use-heap-and-exit 2>'" + err + "'";
    Joined j;
    int status = std::system(command.c_str());
    if (WIFSIGNALED(status)) {
        j.signal = WTERMSIG(status);
    } else if (WEXITSTATUS(status) >= 124) {
        j.signal = WEXITSTATUS(status); // killed (128 + its signal) or out of time (124, 137)
    } else {
        j.status = WEXITSTATUS(status);
    }
    std::ifstream in(err);
    j.said.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return j;
}

void damage(const std::string& dir, const Damage& d) {
    const std::string path = dir + "/arena";
    int fd = open(path.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    if (!d.writeOver) {
        ASSERT_EQ(ftruncate(fd, 4096), 0);
    } else {
        void* p = mmap(nullptr, sizeof(Header), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        ASSERT_NE(p, MAP_FAILED);
        d.writeOver(*static_cast<Header*>(p));
        munmap(p, sizeof(Header));
    }
    close(fd);
}

class DamagedArena : public ::testing::TestWithParam<Damage> {
  protected:
    void SetUp() override {
        dir = platform::testing::makeTempDir("orbis-dmg");
        platform::arena::Arena made(dir); // a good arena, then left by its program
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string dir;
};

TEST_P(DamagedArena, Unused_NextMakesANewOne) {
    damage(dir, GetParam());
    Joined j = join(dir);
    EXPECT_EQ(j.signal, 0) << "the joining program was killed: " << j.said;
    EXPECT_EQ(j.status, 4) << "the joining program did not run: " << j.said;
    EXPECT_EQ(fs::file_size(dir + "/arena"), platform::arena::kArenaBytes);
    Joined again = join(dir);
    EXPECT_EQ(again.status, 4) << "the arena it left cannot be joined: " << again.said;
}

TEST_P(DamagedArena, InUse_NextRefusesAndSaysWhy) {
    auto user = std::make_unique<platform::arena::Arena>(dir);
    damage(dir, GetParam());
    Joined j = join(dir);
    EXPECT_EQ(j.signal, 0) << "the joining program was killed: " << j.said;
    if (GetParam().repairedInUse) {
        EXPECT_EQ(j.status, 4) << j.said;
    } else {
        EXPECT_EQ(j.status, 1) << j.said;
        EXPECT_NE(j.said.find(dir), std::string::npos) << "the message names no session: " << j.said;
        const bool remedy = j.said.find("end every program of the session") != std::string::npos ||
                            j.said.find("or end it") != std::string::npos;
        EXPECT_TRUE(remedy) << "the message says nothing of what to do: " << j.said;
    }
    user.reset(); // no longer used (and never touched again: the file may be cut short)
    Joined after = join(dir);
    EXPECT_EQ(after.status, 4) << "once nobody used it, the arena was not made again: " << after.said;
}

INSTANTIATE_TEST_SUITE_P(
    MagicIntact, DamagedArena,
    ::testing::Values(
        Damage{"heap bounds",
               [](Header& h) {
                   h.heapBegin = 0x10;
                   h.heapEnd = 0x7FFFFFF0;
                   h.mutex.__data.__lock = kLeftByADeadHolder;
               },
               false},
        Damage{"heap top and free lists",
               [](Header& h) {
                   h.heapBump = 0xFFFFFFF0u;
                   for (auto& head : h.freeHead) {
                       head = 0x00FFFFF0u; // the arena's last 16 bytes
                   }
                   h.handleCursor = 3;
               },
               true},
        Damage{"layout version", [](Header& h) { h.version = 0x5A5A5A5A; }, false},
        Damage{"lock bytes", [](Header& h) { std::memset(&h.mutex, 0xA5, sizeof h.mutex); }, false},
        Damage{"lock of live thread",
               [](Header& h) { h.mutex.__data.__lock = static_cast<int>(getpid()); }, false},
        Damage{"lock of no thread", [](Header& h) { h.mutex.__data.__lock = 0x3FFFFFF0; }, false},
        Damage{"unrecoverable lock", [](Header& h) { h.mutex.__data.__owner = INT_MAX - 1; }, false},
        Damage{"file cut short", nullptr, false}),
    [](const auto& row) {
        std::string name = row.param.what;
        for (char& ch : name) {
            if (!std::isalnum(static_cast<unsigned char>(ch))) {
                ch = '_';
            }
        }
        return name;
    });

} // namespace
