// SPDX-License-Identifier: GPL-3.0-or-later
// The menu commands: the two Settings switches with their check marks, Save Settings and the next
// start reading the file back (the file also read by an INI reader that is not ours), the help calls,
// and the commands whose windows are not part of this program yet.
#include "tests/shell/Harness.h"

#include "platform/gui/Host.h"
#include "platform/help/WinHelp.h"

#include <QIcon>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

using namespace orbistest;

namespace {

// Positions count from 0 in HMENUPOPUP: the tests take 1 for User Info and 2 for State Info, so an
// item inserted above them shifts both numbers.
bool checked(UINT position) { return (GetMenuState(HMENUPOPUP, position, MF_BYPOSITION) & MF_CHECKED) != 0; }

// Python's configparser reads the file and prints the three values, one a line.
std::string readWithConfigParser(const std::string& path) {
    // After the three values comes the number of sections, as a fourth line. optionxform=str keeps
    // the case of the keys, so they must stand in the file in these exact capitals. The parser
    // refuses a repeated key by default, and 2>&1 puts its error text into the result, where the
    // comparison then fails and shows it.
    const std::string command =
        "python3 -c \"import configparser,sys; c=configparser.ConfigParser(); c.optionxform=str; "
        "c.read_file(open(sys.argv[1])); s=c['Orbis']; "
        "print(s['DEFAULT BUTTON']); print(s['USER INFO']); print(s['STATE INFO']); print(len(c.sections()))\" '" +
        path + "' 2>&1";
    // pclose runs when the pointer goes out of scope, and is not called when popen gave null; the
    // result is then an empty string.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string out;
    char buffer[256];
    while (pipe && std::fgets(buffer, sizeof buffer, pipe.get()))
        out += buffer;
    return out;
}

} // namespace

TEST(Settings, UserInfoAndStateInfoSwitchWithTheirCheckMarks) {
    runOrbis({}, [](Driver& run) {
        struct Step {
            int command;
            int userInfo, stateInfo;
        };
        // The eight steps take each switch on and off with the other both off and on, and end
        // where they began, at 0 and 0. A command that also changed the other setting would fail
        // at its own step.
        const Step steps[] = {{IDM_USERINFO, 1, 0},  {IDM_USERINFO, 0, 0}, {IDM_STATEINFO, 0, 1},
                              {IDM_USERINFO, 1, 1},  {IDM_STATEINFO, 1, 0}, {IDM_STATEINFO, 1, 1},
                              {IDM_USERINFO, 0, 1},  {IDM_STATEINFO, 0, 0}};
        for (const Step& step : steps) {
            SCOPED_TRACE(testing::Message() << "after command " << step.command << " to " << step.userInfo
                                            << step.stateInfo);
            run.command(step.command);
            EXPECT_EQ(DISPUSERINFO, step.userInfo);
            EXPECT_EQ(DISPSTATEINFO, step.stateInfo);
            EXPECT_EQ(checked(1), step.userInfo == 1);
            EXPECT_EQ(checked(2), step.stateInfo == 1);
            // The neighbours of the two switches stay unmarked, which catches a check mark set one
            // position off.
            EXPECT_FALSE(checked(0));
            EXPECT_FALSE(checked(3));
        }
    });
    // Switching does not write the file.
    EXPECT_EQ(readConfigFile("orbis.ini"), "");
}

TEST(Settings, SavedAreReadBackAtTheNextStart) {
    std::string config;
    runOrbis({}, [&](Driver& run) {
        run.command(IDM_USERINFO);
        DEFBUTCOLOR = 3; // as the Button Color dialog leaves it
        run.command(IDM_SAVESETTINGS);
        // Kept for the second run, which must start on the same directory to find the saved file.
        config = configDirectory();
    });
    EXPECT_EQ(readConfigFile("orbis.ini"), "[Orbis]\nDEFAULT BUTTON=Light Blue\nUSER INFO=Yes\nSTATE INFO=No\n");
    EXPECT_EQ(readWithConfigParser(config + "/orbis.ini"), "Light Blue\nYes\nNo\n1\n");

    RunOptions again;
    again.configDir = config;
    // The starting values are all different from those expected below, so a second run that never
    // reached its body cannot pass.
    int colour = -1, userInfo = -1, stateInfo = -1;
    bool userMark = false, stateMark = true;
    runOrbis(again, [&](Driver& run) {
        colour = DEFBUTCOLOR;
        userInfo = DISPUSERINFO;
        stateInfo = DISPSTATEINFO;
        userMark = checked(1);
        stateMark = checked(2);
        // Saving other values replaces the three lines in place.
        DEFBUTCOLOR = 4;
        // The first save left Yes and No; one switch of each makes No and Yes, so with the new
        // colour all three lines must change.
        run.command(IDM_USERINFO);
        run.command(IDM_STATEINFO);
        run.command(IDM_SAVESETTINGS);
    });
    EXPECT_EQ(colour, 3);
    EXPECT_EQ(userInfo, 1);
    EXPECT_EQ(stateInfo, 0);
    EXPECT_TRUE(userMark);
    EXPECT_FALSE(stateMark);
    // The closing 1 shows that the second save added no second section.
    EXPECT_EQ(readWithConfigParser(config + "/orbis.ini"), "Yellow\nNo\nYes\n1\n");
}

TEST(Help, CommandsCallTheHelpEngine) {
    std::vector<platform::help::HelpCall> calls;
    runOrbis({}, [&](Driver& run) {
        platform::help::startRecording();
        run.command(IDM_HELPINDEX);
        run.command(IDM_HELPKEYS);
        run.command(IDM_HELPHELP);
        // Copied before the recording stops, for the checks after the run.
        calls = platform::help::recordedCalls();
        platform::help::stopRecording();
    });
    // Stops the test here on any other count, since the lines below index the calls directly.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].file, "orbis.hlp");
    EXPECT_EQ(calls[0].command, HELP_INDEX);
    EXPECT_EQ(calls[1].file, "orbis.hlp");
    EXPECT_EQ(calls[1].command, HELP_KEY);
    EXPECT_EQ(calls[1].keyword, "keys");
    EXPECT_EQ(calls[2].file, "winhelp.hlp");
    EXPECT_EQ(calls[2].command, HELP_INDEX);
    for (const auto& call : calls)
        EXPECT_EQ(call.owner, HWNDMAIN);
}

TEST(Help, WindowsShowTheProgramsIcon) {
    runOrbis({}, [](Driver& run) {
        run.command(IDM_HELPKEYS);
        run.command(IDM_HELPHELP);
        const QImage programs = platform::gui::host(HWNDMAIN)->frame->windowIcon().pixmap(32).toImage();
        // Two null images compare equal, so without this check missing icons would pass as the
        // same icon.
        ASSERT_FALSE(programs.isNull());
        for (const char* file : {"orbis.hlp", "winhelp.hlp"}) {
            SCOPED_TRACE(file);
            QWidget* viewer = platform::help::viewerWindow(file);
            ASSERT_NE(viewer, nullptr);
            // QIcon has no equality operator, so the icons are compared as images drawn at the
            // same size, 32.
            EXPECT_EQ(viewer->windowIcon().pixmap(32).toImage(), programs);
        }
    });
}
