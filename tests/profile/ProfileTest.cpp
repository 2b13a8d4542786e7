// SPDX-License-Identifier: GPL-3.0-or-later
// Profile files read and written in a configuration directory of the test's own.
#include "platform/profile/Profile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Runs the profile calls against real files and compares the results byte for byte. SetUp points
// XDG_CONFIG_HOME at a fresh temporary directory, so the bare name orbis.ini leads there, while
// the helpers write and read the same file directly, without the code under test. The
// configuration directory does not exist until writeFile or a profile write makes it. The path
// test at the end uses no fixture, because it only looks at the name that is worked out.
class ProfileFiles : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "orbis-profile-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        config = root / "config" / "nested"; // not there yet: writing creates it
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    }
    void TearDown() override { fs::remove_all(root); }

    // Replaces the file with exactly these bytes; binary mode keeps line breaks as given. The
    // directory is made here because SetUp only names it.
    void writeFile(const std::string& bytes) {
        fs::create_directories(config);
        std::ofstream(config / "orbis.ini", std::ios::binary) << bytes;
    }
    std::string readFile() const {
        std::ifstream in(config / "orbis.ini", std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Builds the result from the returned count, not up to the first terminator, so lists with
    // terminators inside come back whole. The buffer starts as '#' and has eight bytes more than
    // the size passed to the call.
    std::string get(const char* section, const char* key, const char* fallback, int size, int* count = nullptr) {
        std::string buffer(static_cast<std::size_t>(std::max(size, 1)) + 8, '#');
        const int copied = GetPrivateProfileString(section, key, fallback, buffer.data(), size, "orbis.ini");
        if (count)
            *count = copied;
        return std::string(buffer.data(), static_cast<std::size_t>(copied));
    }

    fs::path root, config;
};

// Each odd line serves a case below: spaces around names and values, an empty value, a commented
// key, a second equals sign, a byte that is not valid UTF-8, and a key that exists only in the
// second section.
const char kSettings[] =
    "; display preferences\n"
    "[Orbis]\n"
    "DEFAULT BUTTON =  Light Blue  \n"
    "USER INFO=Yes\n"
    "STATE INFO=\n"
    ";NOTES=commented out\n"
    "FORMULA= a = b \n"
    "CAFE=Caf\xE9\n"
    "\n"
    "[Other]\n"
    "KEY=elsewhere\n";

// The size includes the terminator: "Light Blue" has 10 characters and fits in 11, size 5 leaves
// "Ligh", and size 1 leaves only the terminator. Names match without regard to letter case or
// surrounding spaces.
TEST_F(ProfileFiles, ReadsValuesByteForByteCutToTheBuffer) {
    writeFile(kSettings);
    const struct {
        const char* section;
        const char* key;
        const char* fallback;
        int size;
        const char* expected;
    } cases[] = {
        {"Orbis", "DEFAULT BUTTON", "Red", 11, "Light Blue"},
        {"orbis", "default button", "Red", 11, "Light Blue"}, // other letter case
        {" ORBIS ", "User Info ", "No", 4, "Yes"},
        {"Orbis", "DEFAULT BUTTON", "Red", 5, "Ligh"},         // longer than the buffer
        {"Orbis", "DEFAULT BUTTON", "Red", 1, ""},
        {"Orbis", "STATE INFO", "No", 4, ""},                  // present and empty: not the default
        {"Orbis", "MISSING", "No", 4, "No"},                   // missing key
        {"Orbis", "MISSING", "Longer default", 5, "Long"},     // the default is cut too
        {"Orbis", "MISSING", nullptr, 5, ""},
        {"Orbis", "KEY", "none", 10, "none"},                  // in another section
        {"Other", "key", "none", 10, "elsewhere"},
        {"Nowhere", "KEY", "none", 10, "none"},                // missing section
        {"Orbis", ";NOTES", "none", 10, "none"},               // a comment is no key
        {"Orbis", "FORMULA", "", 10, "a = b"},
        {"Orbis", "CAFE", "", 10, "Caf\xE9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.section << " / " << c.key << " size " << c.size);
        int count = -1;
        EXPECT_EQ(get(c.section, c.key, c.fallback, c.size, &count), c.expected);
        // The count leaves out the terminator, also when the value was cut.
        EXPECT_EQ(count, static_cast<int>(std::strlen(c.expected)));
    }
    // With size 0 there is no room even for a terminator, so the buffer must stay as it was.
    char untouched[4] = "abc";
    EXPECT_EQ(GetPrivateProfileString("Orbis", "USER INFO", "No", untouched, 0, "orbis.ini"), 0);
    EXPECT_STREQ(untouched, "abc");
}

// Reading must not create the file as a side effect.
TEST_F(ProfileFiles, AMissingFileGivesTheDefault) {
    EXPECT_EQ(get("Orbis", "DEFAULT BUTTON", "Red", 11), "Red");
    EXPECT_FALSE(fs::exists(config / "orbis.ini"));
}

TEST_F(ProfileFiles, NullNamesListTheSectionsOrKeys) {
    writeFile(kSettings);
    int count = 0;
    // Each name counts with its own terminator, 6 + 6 = 12; the extra terminator that closes the
    // list is not counted.
    EXPECT_EQ(get(nullptr, nullptr, "", 100, &count), std::string("Orbis\0Other\0", 12));
    EXPECT_EQ(get("other", nullptr, "", 100), std::string("KEY\0", 4));
    // A list cut by the buffer ends in two terminators.
    std::string buffer(9, '#');
    // Nine bytes hold "Orbis", its terminator, the "O" of the next name and two terminators. The
    // count of 8 leaves out only the last one.
    EXPECT_EQ(GetPrivateProfileString(nullptr, nullptr, "", buffer.data(), 9, "orbis.ini"), 8);
    EXPECT_EQ(buffer, std::string("Orbis\0Ot\0", 9).substr(0, 7) + std::string("\0\0", 2));
}

// A changed key takes the caller's spelling, so the 13 characters "USER INFO=Yes" become "user
// info=No". A new key goes before the blank line that ends its section, and a new section gets a
// blank line before it unless the file is empty. A null value removes the key; a null key removes
// the section.
TEST_F(ProfileFiles, WritingOneKeyKeepsEveryOtherLine) {
    const struct {
        const char* what;
        std::string before;
        const char* section;
        const char* key;
        const char* value;
        std::string after;
    } cases[] = {
        {"change a key", kSettings, "orbis", "user info", "No",
         std::string(kSettings).replace(std::string(kSettings).find("USER INFO=Yes"), 13, "user info=No")},
        {"add a key at the end of its section", "[Orbis]\nA=1\n\n[Other]\nB=2\n", "Orbis", "C", "3",
         "[Orbis]\nA=1\nC=3\n\n[Other]\nB=2\n"},
        {"add a section", "; top\n[Orbis]\nA=1\n", "Quiz", "Rounds", "10", "; top\n[Orbis]\nA=1\n\n[Quiz]\nRounds=10\n"},
        {"no final line break", "[Orbis]\nA=1", "Orbis", "B", "2", "[Orbis]\nA=1\nB=2\n"},
        {"CR LF line breaks stay", "[Orbis]\r\nA=1\r\n", "Orbis", "B", "x y", "[Orbis]\r\nA=1\r\nB=x y\r\n"},
        {"remove a key", "[Orbis]\nA=1\nB=2\n", "Orbis", "a", nullptr, "[Orbis]\nB=2\n"},
        {"remove a section", "[Orbis]\nA=1\n[Other]\nB=2\n", "ORBIS", nullptr, nullptr, "[Other]\nB=2\n"},
        {"an empty file", "", "Orbis", "DEFAULT BUTTON", "Light Blue", "[Orbis]\nDEFAULT BUTTON=Light Blue\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(c.before);
        EXPECT_TRUE(WritePrivateProfileString(c.section, c.key, c.value, "orbis.ini"));
        // Comparing the whole text also catches a change to a line that the write had no business
        // with.
        EXPECT_EQ(readFile(), c.after);
    }
}

// Both missing levels, config and nested, have to be made by the write itself.
TEST_F(ProfileFiles, AWriteCreatesTheDirectoryAndFileAndReadsBack) {
    ASSERT_FALSE(fs::exists(config));
    ASSERT_TRUE(WritePrivateProfileString("Orbis", "DEFAULT BUTTON", "Light Blue", "orbis.ini"));
    EXPECT_EQ(readFile(), "[Orbis]\nDEFAULT BUTTON=Light Blue\n");
    EXPECT_EQ(get("Orbis", "DEFAULT BUTTON", "Red", 11), "Light Blue");
}

// An open stream stays with the file it opened, even after another file takes over the name. It is
// read only after the write, so a rewrite in place would show up as changed text.
TEST_F(ProfileFiles, TheFileIsReplacedWholeNeverRewrittenInPlace) {
    writeFile(kSettings);
    std::ifstream old(config / "orbis.ini", std::ios::binary); // holds the old file open
    ASSERT_TRUE(WritePrivateProfileString("Orbis", "USER INFO", "No", "orbis.ini"));
    std::ostringstream oldText;
    oldText << old.rdbuf();
    EXPECT_EQ(oldText.str(), kSettings); // the old file was left whole; a new one took its name
    EXPECT_NE(readFile(), kSettings);
    int files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(config))
        ++files;
    EXPECT_EQ(files, 1); // no temporary file left behind
}

// Each of these would read back as something else or has no name to be found by. The line break in
// the first value would add a second setting, "A=B" would read as key A, and "Or]bis" would end
// the section name early. A refusal must leave the file untouched.
TEST_F(ProfileFiles, WhatCannotBeStoredInOneLineIsRefused) {
    writeFile(kSettings);
    const struct {
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {
        {"Orbis", "USER INFO", "Yes\nSTATE INFO=Yes"}, {"Orbis", "A=B", "1"}, {"Or]bis", "A", "1"},
        {"Orbis", "", "1"},                            {nullptr, "A", "1"},   {"", "A", "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.key ? c.key : "(null)"));
        EXPECT_FALSE(WritePrivateProfileString(c.section, c.key, c.value, "orbis.ini"));
        EXPECT_EQ(readFile(), kSettings);
    }
    // This path has a slash, so it is not looked up in the configuration directory, and it ends in
    // one, so it names no file to write.
    EXPECT_FALSE(WritePrivateProfileString("Orbis", "A", "1", root.string().append("/no/such/../x/").c_str()));
}

// A name containing a slash is used as given, even a relative one. A bare name goes under
// XDG_CONFIG_HOME if that is an absolute path, and otherwise under .config in HOME.
TEST(ProfilePath, BareNamesLiveInTheConfigurationDirectory) {
    setenv("HOME", "/home/someone", 1);
    const struct {
        const char* xdg; // nullptr: unset
        const char* file;
        const char* expected;
    } cases[] = {
        {"/xdg/config", "orbis.ini", "/xdg/config/orbis.ini"},
        {nullptr, "orbis.ini", "/home/someone/.config/orbis.ini"},
        {"relative/config", "orbis.ini", "/home/someone/.config/orbis.ini"}, // only an absolute path counts
        {"", "orbis.ini", "/home/someone/.config/orbis.ini"},
        {"/xdg/config", "/tmp/elsewhere.ini", "/tmp/elsewhere.ini"},
        {"/xdg/config", "sub/dir.ini", "sub/dir.ini"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        // The variable outlives each row, so the unset case must remove it, or the value from the
        // row before would still apply.
        if (c.xdg)
            setenv("XDG_CONFIG_HOME", c.xdg, 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        EXPECT_EQ(platform::profile::profilePath(c.file), c.expected);
    }
}

} // namespace
