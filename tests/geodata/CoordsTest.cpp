// SPDX-License-Identifier: GPL-3.0-or-later
// The map position key: MAKECOORDS and PARSECOORDS, and PARSECOORDS never reading past the key.
#include "geodata/Coords.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// A key of three-digit numbers such as "639*399" takes 7 characters and the terminator, so it
// fills the 8-byte buffer exactly.
TEST(Coords, KeysRoundTripWhateverFollowsTheTerminator) {
    const struct {
        std::int16_t x, y;
        const char* key;
    } cases[] = {{5, 380, "5*380"},   {639, 399, "639*399"}, {0, 0, "0*0"}, {100, 50, "100*50"},
                 {20, 300, "20*300"}, {99, 99, "99*99"},     {7, 7, "7*7"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        char key[8];
        std::memset(key, '9', sizeof key); // junk after the terminator
        MAKECOORDS(c.x, c.y, key);
        EXPECT_STREQ(key, c.key);
        // Starting at -1 makes the "0*0" case prove that PARSECOORDS stores its result, since 0
        // could not be told from an untouched 0.
        std::int16_t x = -1, y = -1;
        PARSECOORDS(&x, &y, key);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
    }
}

// In full, -32768*-32768 would be 13 characters. The key is cut to 7 with its terminator in
// buf[7], and the '#' in buf[8] shows that nothing was written behind it.
TEST(Coords, MakeNeverWritesPastEightBytes) {
    char buf[12];
    std::memset(buf, '#', sizeof buf);
    MAKECOORDS(-32768, -32768, buf);
    EXPECT_EQ(std::strlen(buf), 7u);
    EXPECT_EQ(buf[8], '#');
}

// An 8-byte key that ends at the end of a page, followed by a page that must not be touched: a read
// past the key's 8 bytes ends the test program.
class GuardedKey {
  public:
    // Protection works on whole pages, so two are mapped and the second is closed to reads and
    // writes.
    GuardedKey() {
        page_ = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
        base_ = static_cast<char*>(
            ::mmap(nullptr, 2 * page_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        ::mprotect(base_ + page_, page_, PROT_NONE);
    }
    ~GuardedKey() { ::munmap(base_, 2 * page_); }
    // The array has 9 bytes because a literal of 8 characters brings its own terminator. Leaving
    // that ninth byte out is what makes "12345678" a key without a terminator. The next call
    // overwrites the same 8 bytes.
    char* key(const char (&bytes)[9]) {
        char* k = base_ + page_ - 8;
        std::memcpy(k, bytes, 8);
        return k;
    }

  private:
    std::size_t page_ = 0;
    char* base_ = nullptr;
};

TEST(Coords, TextsThatAreNoKeyGiveZeroAndStayInsideTheKey) {
    GuardedKey guard;
    const struct {
        const char* what;
        char bytes[9];
        std::int16_t x, y;
    } cases[] = {
        {"no terminator, no star", "12345678", 0, 0},
        {"no terminator after a star", "123*4567", 0, 0},
        {"star in the last byte", "1234567*", 0, 0},
        {"no star", "1234\0***", 0, 0},
        {"four digits", "1234*5\0\0", 0, 0},
        {"no x digits", "*45\0\0\0\0\0", 0, 0},
        {"no y digits", "45*\0\0\0\0\0", 0, 0},
        {"a sign", "-5*5\0\0\0\0", 0, 0},
        {"a letter", "5*5a\0\0\0\0", 0, 0},
        {"a second star", "5**5\0\0\0\0", 0, 0},
        {"empty", "\0\0\0\0\0\0\0\0", 0, 0},
        {"longest", "639*399\0", 639, 399},
        {"junk after the terminator", "1*2\0***9", 1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::int16_t x = -1, y = -1;
        PARSECOORDS(&x, &y, guard.key(c.bytes));
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
    }
}

} // namespace
