// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up and shutdown of the real program: a second copy refused, the preferences read from
// orbis.ini with their check marks, the refused opens, and the shutdown that flushes and closes the
// database and ends its server.
#include "tests/shell/Harness.h"

#include "platform/core/testing/TempSession.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace orbistest;

extern char** environ;

namespace {

bool checked(UINT position) { return (GetMenuState(HMENUPOPUP, position, MF_BYPOSITION) & MF_CHECKED) != 0; }

const automation::MessageBoxRecord* findBox(const std::string& caption) {
    for (const auto& box : automation::messageBoxes())
        if (box.caption == caption)
            return &box;
    return nullptr;
}

// Starts the second copy (a program of its own that joins the session as ORBIS and starts as the
// program does) while this copy's loop keeps running, in a directory of its own that holds a database
// nobody serves, and gives its exit code, what it printed and its start-up marks.
struct SecondCopy {
    int code = -1;
    std::string output;
    std::string marks;
    std::vector<std::string> files; // of its directory, after it ended
};

SecondCopy startSecondCopy(Driver& run) {
    const fs::path dir = platform::testing::makeTempDir("orbis-second-copy");
    for (const char* name : {"orbisdb2.dbd", "orbisdb2.db"})
        fs::copy_file(fs::path(firstDatabaseDirectory()) / name, dir / name);
    const std::string trace = (dir.parent_path() / (dir.filename().string() + ".trace")).string();
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    const std::string program = fs::read_symlink("/proc/self/exe").parent_path() / "test_shell_second_copy";
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e)
        env.emplace_back(*e);
    env.push_back("ORBIS_STARTUP_TRACE=" + trace);
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    EXPECT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    SecondCopy result;
    int status = 0;
    const bool ended = run.waitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, 20000);
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    char buffer[512];
    ssize_t n;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0)
        result.output.append(buffer, static_cast<std::size_t>(n));
    close(fds[0]);
    if (ended && WIFEXITED(status))
        result.code = WEXITSTATUS(status);
    std::ifstream marks(trace);
    result.marks.assign(std::istreambuf_iterator<char>(marks), std::istreambuf_iterator<char>());
    for (const auto& e : fs::directory_iterator(dir))
        result.files.push_back(e.path().filename().string());
    std::sort(result.files.begin(), result.files.end());
    return result;
}

} // namespace

TEST(Startup, ASecondCopyIsRefusedAndTheFirstGoesOn) {
    SecondCopy second;
    int citiesBefore = 0;
    bool stillServing = false;
    const int code = runOrbis({}, [&](Driver& run) {
        citiesBefore = NUMCITY;
        second = startSecondCopy(run);
        // The first copy still answers a click with the city's window.
        const int fargo = cityIndex("Fargo");
        ASSERT_GE(fargo, 0);
        std::string caption;
        run.clickInto(XPOS[fargo] + 2, YPOS[fargo] + 2, 200, [&](automation::Dialog& city) {
            caption = city.caption();
            city.click(212);
        });
        EXPECT_EQ(caption, "Fargo");
        stillServing = serverRunning();
    });
    EXPECT_EQ(second.code, 0) << second.output;
    EXPECT_NE(second.output.find("box|--ERROR--|Orbis already loaded.\\nCannot load another instance.|"
                                 "owner 0|icon 16"),
              std::string::npos)
        << second.output;
    EXPECT_NE(second.output.find("no window"), std::string::npos) << second.output;
    // Its early start ran and did nothing: no program started, no database opened, the database of
    // its directory left as it was (an open would have begun the change log beside it).
    EXPECT_NE(second.marks.find(" early work done"), std::string::npos) << second.marks;
    EXPECT_EQ(second.marks.find(" program spawned"), std::string::npos) << second.marks;
    EXPECT_EQ(second.marks.find(" database open"), std::string::npos) << second.marks;
    EXPECT_EQ(second.files, (std::vector<std::string>{"orbisdb2.db", "orbisdb2.dbd"}));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(NUMCITY, citiesBefore);
    EXPECT_TRUE(stillServing);
}

struct PreferenceCase {
    const char* name;
    std::optional<std::string> ini;
    int colour, userInfo, stateInfo;
    friend void PrintTo(const PreferenceCase& c, std::ostream* os) { *os << c.name; }
};

class Preferences : public testing::TestWithParam<PreferenceCase> {};

TEST_P(Preferences, AreReadWithTheirCheckMarks) {
    const PreferenceCase& c = GetParam();
    RunOptions options;
    options.ini = c.ini;
    int colour = -1, userInfo = -1, stateInfo = -1;
    bool userMark = false, stateMark = false;
    runOrbis(options, [&](Driver&) {
        colour = DEFBUTCOLOR;
        userInfo = DISPUSERINFO;
        stateInfo = DISPSTATEINFO;
        userMark = checked(1);
        stateMark = checked(2);
    });
    EXPECT_EQ(colour, c.colour);
    EXPECT_EQ(userInfo, c.userInfo);
    EXPECT_EQ(stateInfo, c.stateInfo);
    EXPECT_EQ(userMark, c.userInfo == 1);
    EXPECT_EQ(stateMark, c.stateInfo == 1);
}

INSTANTIATE_TEST_SUITE_P(
    SettingsFile, Preferences,
    testing::Values(
        PreferenceCase{"FileMissing", std::nullopt, 0, 0, 0},
        PreferenceCase{"LightBlue", "[Orbis]\nDEFAULT BUTTON=Light Blue\n", 3, 0, 0},
        PreferenceCase{"LowerCaseColour", "[Orbis]\nDEFAULT BUTTON=red\nUSER INFO=No\n", 0, 0, 0},
        PreferenceCase{"Gray", "[Orbis]\nDEFAULT BUTTON=Gray\n", 5, 0, 0},
        // Only the first 10 characters are kept: this one is then no colour name...
        PreferenceCase{"LongNameMatchingNone", "[Orbis]\nDEFAULT BUTTON=Yellow and Gray\n", 0, 0, 0},
        // ...and this one is cut to a colour name.
        PreferenceCase{"LongNameCutToAName", "[Orbis]\nDEFAULT BUTTON=Light Blues\n", 3, 0, 0},
        PreferenceCase{"LowerCaseYes", "[Orbis]\nUSER INFO=yes\nSTATE INFO=yes\n", 0, 0, 0},
        PreferenceCase{"UserInfoYes", "[Orbis]\nUSER INFO=Yes\n", 0, 1, 0},
        PreferenceCase{"BothYes", "[Orbis]\nDEFAULT BUTTON=Yellow\nUSER INFO=Yes\nSTATE INFO=Yes\n", 4, 1, 1},
        // Three characters are kept of a yes or no: "Yess" is read as "Yes".
        PreferenceCase{"YesCutToThree", "[Orbis]\nSTATE INFO=Yess\n", 0, 0, 1},
        PreferenceCase{"OtherSection", "[Other]\nUSER INFO=Yes\n", 0, 0, 0}),
    [](const testing::TestParamInfo<PreferenceCase>& param) { return std::string(param.param.name); });

TEST(Startup, WithoutADatabaseShowsTheOpenErrorAndNeverTheWindow) {
    RunOptions options;
    options.database = false;
    bool visibleAtBox = true;
    options.beforeStart = [&] {
        automation::onMessageBox([&](automation::MessageBoxView& box) {
            visibleAtBox = IsWindowVisible(FindWindow("Orbis", "Orbis")) != 0;
            box.press(IDOK);
        });
    };
    bool scriptRan = false;
    const int code = runOrbis(options, [&](Driver&) { scriptRan = true; });
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(scriptRan);
    EXPECT_FALSE(visibleAtBox);
    EXPECT_FALSE(IsWindowVisible(FindWindow("Orbis", "Orbis")));
    const auto* box = findBox("ORBIS ERROR");
    ASSERT_NE(box, nullptr);
    const std::string expected = "Error Opening Database.\nCheck installation instructions.\nError Code:  ";
    ASSERT_EQ(box->text.substr(0, expected.size()), expected);
    const std::string status = box->text.substr(expected.size());
    EXPECT_FALSE(status.empty());
    EXPECT_NE(status, "0");
    EXPECT_EQ(status, std::to_string(DWSTATUS));
    EXPECT_EQ(box->flags & MB_ICONMASK, MB_ICONEXCLAMATION);
    EXPECT_FALSE(serverRunning());
    // The pictures and brushes loaded before the open are released on this way out too.
    for (HGDIOBJ o : {USABMP, CITYBMP[0], CITYBMP[5], CITYHBMP, DGRNBMP, HBRUSHFILL, HBRUSHWHITE})
        EXPECT_EQ(o, 0);
}

// A dictionary whose data file is missing (an installation left half done) is refused with a status
// of its own, and the open leaves the directory as it found it: no empty data file is made.
TEST(Startup, WithoutTheDataFileShowsTheOpenErrorWithItsStatusAndMakesNoFile) {
    RunOptions options;
    options.dataFile = false;
    options.beforeStart = [] {
        automation::onMessageBox([](automation::MessageBoxView& box) { box.press(IDOK); });
    };
    bool scriptRan = false;
    EXPECT_EQ(runOrbis(options, [&](Driver&) { scriptRan = true; }), 0);
    EXPECT_FALSE(scriptRan);
    const auto* box = findBox("ORBIS ERROR");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text, "Error Opening Database.\nCheck installation instructions.\nError Code:  136");
    std::vector<std::string> files;
    for (const auto& e : fs::directory_iterator(dataDirectory()))
        files.push_back(e.path().filename().string());
    EXPECT_EQ(files, std::vector<std::string>{"orbisdb2.dbd"});
    EXPECT_FALSE(serverRunning());
}

// The current directory is the database directory. One that does not fit the open request's directory
// field (66 characters with the closing "/"), or CCWD, is refused, never cut to another directory.
struct DirectoryCase {
    const char* name;
    std::size_t length; // of the current directory's path
    bool opens;
    friend void PrintTo(const DirectoryCase& c, std::ostream* os) {
        *os << c.name << " (" << c.length << " characters)";
    }
};

class DatabaseDirectory : public testing::TestWithParam<DirectoryCase> {};

TEST_P(DatabaseDirectory, RefusedUnlessItFits) {
    const DirectoryCase& c = GetParam();
    RunOptions options;
    options.dataPathLength = c.length;
    bool ran = false;
    std::string cwd;
    const int code = runOrbis(options, [&](Driver&) {
        ran = true;
        cwd = CCWD;
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(ran, c.opens);
    if (c.opens) {
        EXPECT_EQ(cwd.size(), c.length);
        EXPECT_EQ(cwd, dataDirectory());
        EXPECT_EQ(findBox("ORBIS ERROR"), nullptr);
    } else {
        const auto* box = findBox("ORBIS ERROR");
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text, "Error Opening Database.\nCheck installation instructions.\nError Code:  " +
                                 std::to_string(STATUSCWDTOOLONG));
        EXPECT_FALSE(serverRunning());
    }
}

INSTANTIATE_TEST_SUITE_P(Cwd, DatabaseDirectory,
                         testing::Values(DirectoryCase{"FitsTheField", 65, true},
                                         DirectoryCase{"OneTooLongForTheField", 66, false},
                                         DirectoryCase{"LongerThanTheBuffer", 150, false}),
                         [](const testing::TestParamInfo<DirectoryCase>& param) { return std::string(param.param.name); });

TEST(Startup, OnAScreenOf640By480ShowsNoDisplayWarning) {
    bool ran = false;
    const int code = runOrbis({}, [&](Driver& run) {
        ran = IsWindowVisible(run.main()) != 0;
        EXPECT_TRUE(automation::messageBoxes().empty());
    });
    EXPECT_TRUE(ran);
    EXPECT_EQ(code, 0);
}

// The desktop matches the program's windows to its menu entry by the entry's id (on Wayland, the
// windows' application id): the program names the id that the installation gives its entry.
TEST(Startup, NamesItsDesktopEntryToTheDesktop) {
    QString named;
    runOrbis({}, [&](Driver&) { named = QGuiApplication::desktopFileName(); });
    EXPECT_EQ(named.toStdString(), "io.github.orbis_gazetteer.Orbis");
}

// Both ways out: the window's close (the system menu or the window manager) and Exit.
class Shutdown : public testing::TestWithParam<bool> {};

TEST_P(Shutdown, ClosesTheDatabaseAndReleasesAll) {
    const bool byExit = GetParam();
    std::vector<HGDIOBJ> objects;
    bool served = false;
    const int code = runOrbis({}, [&](Driver& run) {
        platform::help::startRecording();
        served = serverRunning();
        objects.assign(std::begin(CITYBMP), std::end(CITYBMP));
        for (HGDIOBJ o : {USABMP, CITYHBMP, DGRNBMP, HBRUSHFILL, HBRUSHWHITE, HNEWSFONT})
            objects.push_back(o);
        if (byExit)
            run.command(IDM_EXIT);
        else
            run.closeWindow();
    });
    const auto calls = platform::help::recordedCalls();
    platform::help::stopRecording();
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(served);
    EXPECT_FALSE(serverRunning());
    // The flush and the close leave no log of changes beside the data file.
    for (const auto& entry : fs::directory_iterator(dataDirectory())) {
        const std::string name = entry.path().filename().string();
        if (name.size() > 4 && name.substr(name.size() - 4) == "-wal") {
            EXPECT_EQ(fs::file_size(entry.path()), 0u) << name;
        }
    }
    for (HGDIOBJ o : objects) {
        EXPECT_NE(o, 0);
        char description[64];
        EXPECT_EQ(GetObject(o, sizeof description, description), 0) << "object " << o << " is still alive";
    }
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].file, "orbis.hlp");
    EXPECT_EQ(calls[0].command, HELP_QUIT);
    EXPECT_EQ(calls[1].file, "winhelp.hlp");
    EXPECT_EQ(calls[1].command, HELP_QUIT);
}

INSTANTIATE_TEST_SUITE_P(WaysOut, Shutdown, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& param) {
                             return std::string(param.param ? "ByExit" : "ByTheWindowsClose");
                         });
