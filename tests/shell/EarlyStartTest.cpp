// SPDX-License-Identifier: GPL-3.0-or-later
// The early start (the database opened and the tables filled on a helper thread while the toolkit
// starts) changes nothing that the user or the server sees: every refusal and failure of start-up
// gives the same boxes, in the same order, with the same texts and statuses as a start that opens the
// database at its own step, each shown by the program's thread with no window on the screen, and no
// server is left running after any of them; a start that succeeds shows its window only with the
// tables filled.
#include "tests/shell/Harness.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace orbistest;

namespace {

// Runs SQL on the run's data file (before the start; no server holds it).
void onDataFile(const char* sql) {
    const std::string path = dataDirectory() + "/orbisdb2.db";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    const std::string why = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << why;
}

void replaceDataFile(const std::string& bytes) {
    std::ofstream(dataDirectory() + "/orbisdb2.db", std::ios::binary | std::ios::trunc) << bytes;
}

// The database servers started by this process that still run (not yet ended, zombies aside).
int serversOfThisProcess() {
    int n = 0;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line))
            continue;
        const auto open = line.find('(');
        const auto close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos)
            continue;
        char state = 0;
        int ppid = 0;
        if (line.substr(open + 1, close - open - 1) == "dbserver" &&
            std::sscanf(line.c_str() + close + 1, " %c %d", &state, &ppid) == 2 && ppid == getpid() &&
            state != 'Z')
            ++n;
    }
    return n;
}

// What a start showed and left behind.
struct Seen {
    int code = -1;
    std::vector<std::string> boxes; // caption | text | flags | owner is the map window
    bool boxOffTheProgramsThread = false;
    bool windowVisibleAtABox = false;
    bool scriptRan = false;
    bool serverOfTheDataDirectoryLeft = true;
    int serversLeft = -1;
};

struct FailureCase {
    const char* name;
    std::function<void(RunOptions&)> setUp; // what is wrong before the start
    std::function<void()> damage;           // run on the copied database just before the start
    std::string box;                        // the text of the one box, status included
};

// A server of another program already serves the run's database while the start opens it; it is
// closed once the start's box is up.
HWND otherServer = 0;

void endOtherServer() {
    if (otherServer != 0)
        DBCLOSE(otherServer);
    otherServer = 0;
}

Seen start(const FailureCase& c, bool early) {
    RunOptions options;
    if (c.setUp)
        c.setUp(options);
    options.earlyStart = early;
    Seen seen;
    const auto programsThread = std::this_thread::get_id();
    options.beforeStart = [&] {
        if (c.damage)
            c.damage();
        for (int i = 0; i < 3; ++i)
            automation::onMessageBox([&](automation::MessageBoxView& box) {
                seen.boxOffTheProgramsThread |= std::this_thread::get_id() != programsThread;
                seen.windowVisibleAtABox |= IsWindowVisible(FindWindow("Orbis", "Orbis")) != 0;
                box.press(IDOK);
                endOtherServer();
            });
    };
    seen.code = runOrbis(options, [&](Driver&) { seen.scriptRan = true; });
    for (const auto& box : automation::messageBoxes())
        seen.boxes.push_back(box.caption + "|" + box.text + "|" + std::to_string(box.flags) + "|" +
                             (box.owner != 0 && box.owner == FindWindow("Orbis", "Orbis") ? "map" : "none"));
    endOtherServer();
    seen.serverOfTheDataDirectoryLeft = serverRunning();
    seen.serversLeft = serversOfThisProcess();
    return seen;
}

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class StartFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(StartFailure, GivesTheSameBoxAndLeavesNoServer) {
    const FailureCase& c = GetParam();
    const Seen early = start(c, true);
    const Seen inStep = start(c, false);

    EXPECT_EQ(early.boxes, inStep.boxes);
    ASSERT_EQ(early.boxes.size(), 1u);
    EXPECT_EQ(early.boxes[0],
              "ORBIS ERROR|" + c.box + "|" + std::to_string(MB_ICONEXCLAMATION | MB_OK) + "|none");
    for (const Seen* seen : {&early, &inStep}) {
        SCOPED_TRACE(seen == &early ? "opened ahead" : "opened at its step");
        EXPECT_EQ(seen->code, 0);
        EXPECT_FALSE(seen->scriptRan);
        EXPECT_FALSE(seen->boxOffTheProgramsThread);
        EXPECT_FALSE(seen->windowVisibleAtABox);
        EXPECT_FALSE(IsWindowVisible(FindWindow("Orbis", "Orbis")));
        EXPECT_FALSE(seen->serverOfTheDataDirectoryLeft);
        EXPECT_EQ(seen->serversLeft, 0);
    }
}

const std::string OPENERROR = "Error Opening Database.\nCheck installation instructions.\nError Code:  ";

INSTANTIATE_TEST_SUITE_P(
    Start, StartFailure,
    testing::Values(
        FailureCase{"NoDatabase", [](RunOptions& o) { o.database = false; }, {}, OPENERROR + "131"},
        FailureCase{"NoDataFile", [](RunOptions& o) { o.dataFile = false; }, {}, OPENERROR + "136"},
        FailureCase{"DataFileNotADatabase",
                    {},
                    [] { replaceDataFile("just some notes, not records\n"); },
                    OPENERROR + "133"},
        FailureCase{"DataFileCutShort",
                    {},
                    [] { fs::resize_file(dataDirectory() + "/orbisdb2.db", 2048); },
                    OPENERROR + "135"},
        FailureCase{"DirectoryTooLong",
                    [](RunOptions& o) { o.dataPathLength = 150; },
                    {},
                    OPENERROR + std::to_string(STATUSCWDTOOLONG)},
        // Served by a server of another start: the open is refused before anything is started.
        FailureCase{"AlreadyServed",
                    {},
                    [] {
                        const std::string dir = dataDirectory() + "/";
                        ASSERT_EQ(DBOPEN(0, dir.c_str(), "orbisdb2.dbd", &otherServer), 0);
                    },
                    OPENERROR + "12"},
        // The open succeeds and the first read of the cities fails: the I/O error path of the loaders,
        // whose box the early start holds until the table step.
        FailureCase{
            "NoCities", {}, [] { onDataFile("DELETE FROM rec_City2"); }, "IO Error.\nError Code:  100"},
        // A city record cut short in the middle of the scan: the server fails on it.
        FailureCase{"DamagedCityRecord",
                    {},
                    [] {
                        onDataFile("UPDATE rec_City2 SET data = x'00' WHERE id = "
                                   "(SELECT id FROM rec_City2 ORDER BY k_pos, id LIMIT 1 OFFSET 40)");
                    },
                    "IO Error.\nError Code:  135"}),
    [](const testing::TestParamInfo<FailureCase>& param) { return std::string(param.param.name); });

// The already-served refusal decides before any server is started: none is started for the refused
// open, and the server that serves the database goes on serving it.
TEST(EarlyStart, AnAlreadyServedDatabaseStartsNoServerAndLeavesItsServerServing) {
    RunOptions options;
    int serversAtTheBox = -1;
    bool stillServedAtTheBox = false;
    options.beforeStart = [&] {
        const std::string dir = dataDirectory() + "/";
        ASSERT_EQ(DBOPEN(0, dir.c_str(), "orbisdb2.dbd", &otherServer), 0);
        automation::onMessageBox([&](automation::MessageBoxView& box) {
            serversAtTheBox = serversOfThisProcess();
            stillServedAtTheBox =
                FindWindow("CDBServerClass", ("DBSERVER " + dataDirectory() + "/orbisdb2.dbd").c_str()) ==
                otherServer;
            City2 city = {};
            stillServedAtTheBox &= XDBRECORDGETFIRST(otherServer, "City2", "pos", &city, sizeof city) == 0;
            box.press(IDOK);
            endOtherServer();
        });
    };
    EXPECT_EQ(runOrbis(options), 0);
    EXPECT_EQ(serversAtTheBox, 1);
    EXPECT_TRUE(stillServedAtTheBox);
}

// The map window is shown only once both tables are filled, and with every record of the database,
// whether the tables were filled ahead or at their step.
class FirstShowTest : public testing::TestWithParam<bool> {};

TEST_P(FirstShowTest, FindsTheTablesFilled) {
    class FirstShow : public QObject {
      public:
        int cities = -1;
        int states = -1;
        bool eventFilter(QObject* object, QEvent* event) override {
            auto* widget = qobject_cast<QWidget*>(object);
            if (event->type() == QEvent::Show && widget && widget->isWindow() &&
                widget->windowTitle() == QStringLiteral("Orbis") && cities < 0) {
                cities = NUMCITY;
                states = NUMSTATE;
            }
            return false;
        }
    } firstShow;
    qApp->installEventFilter(&firstShow);
    int cities = 0, states = 0;
    RunOptions options;
    options.earlyStart = GetParam();
    runOrbis(options, [&](Driver&) {
        cities = NUMCITY;
        states = NUMSTATE;
    });
    qApp->removeEventFilter(&firstShow);
    EXPECT_GT(cities, 200);
    EXPECT_EQ(states, 51);
    EXPECT_EQ(firstShow.cities, cities);
    EXPECT_EQ(firstShow.states, states);
}

INSTANTIATE_TEST_SUITE_P(EarlyStart, FirstShowTest, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& param) {
                             return std::string(param.param ? "OpenedAhead" : "OpenedAtItsStep");
                         });

} // namespace
