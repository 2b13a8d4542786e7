// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/shell/Harness.h"

#include "platform/core/EarlyWork.h"
#include "platform/core/testing/TempSession.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace fs = std::filesystem;

namespace orbistest {

namespace {

// Both directories are set by runOrbis at its start and keep their values after it returns, so a
// test can still ask for files and for the server of the run that just ended.
std::string dataDir;
std::string configDir;

// Copies at most N - 1 bytes over a zeroed field, so the text always ends in a zero byte and a
// longer one is cut: a 20-byte field keeps 19 characters.
template <std::size_t N> void put(char (&field)[N], const std::string& text) {
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

std::string serverTitle(const std::string& dir) { return "DBSERVER " + dir + "/orbisdb2.dbd"; }

// Tries 5000 times with a sleep of a millisecond between, so it gives up after five seconds or a
// little more.
bool waitForServerGone(const std::string& dir) {
    for (int i = 0; i < 5000; ++i) {
        if (FindWindow("CDBServerClass", serverTitle(dir).c_str()) == 0)
            return true;
        usleep(1000);
    }
    return false;
}

// A hidden window of the test program: the owner of the database open that prepares the data, and
// the timer that starts the script from the program's own message loop.
constexpr UINT SCRIPTTIMER = 77;
// These point at the arguments of the running runOrbis call, because the window procedure has no
// other way to reach them; they are null between runs.
const Script* pendingScript = nullptr;
const RunOptions* pendingOptions = nullptr;
// A script runs the message loop itself, so a timer message can arrive while it is still working;
// the two flags keep it from being entered again or run twice in one run.
bool scriptRunning = false;
bool scriptDone = false;

void runScript(HWND driver);

LRESULT driverProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_TIMER && wParam == SCRIPTTIMER) {
        // The timer also fires inside the message boxes of start-up, before the loop runs.
        if (HWNDMAIN == 0 || scriptRunning || scriptDone)
            return 0;
        // Stopped before the script starts, since the script's own waits would otherwise keep
        // receiving its ticks.
        KillTimer(wnd, SCRIPTTIMER);
        runScript(wnd);
        return 0;
    }
    return DefWindowProc(wnd, msg, wParam, lParam);
}

// The window is made on first use and shared by later runs; it is made again if it has been
// destroyed meanwhile.
HWND driverWindow() {
    static HWND wnd = 0;
    if (wnd == 0 || !IsWindow(wnd)) {
        WNDCLASS wc = {};
        wc.lpfnWndProc = driverProc;
        wc.hInstance = platform::currentInstance();
        wc.lpszClassName = "OrbisTestDriver";
        RegisterClass(&wc);
        wnd = CreateWindow("OrbisTestDriver", "Orbis test driver", WS_POPUP, 0, 0, 1, 1, 0, 0,
                           platform::currentInstance(), nullptr);
    }
    return wnd;
}

// Turns a status other than 0 into an exception, which leaves runOrbis before the script's timer
// is set or WINMAIN is called.
void check(LONG status, const char* what) {
    if (status != 0)
        throw std::runtime_error(std::string(what) + " failed with status " + std::to_string(status));
}

// The shipped database with the run's own changes, made through the real client and server.
void prepareDatabase(const RunOptions& options) {
    // The rfind at position 0 is a "starts with" test. copy_file throws if the target exists,
    // which is why runOrbis comes here only for a directory it has just made.
    for (const auto& entry : fs::directory_iterator(firstDatabaseDirectory()))
        if (entry.path().filename().string().rfind("orbisdb2", 0) == 0 &&
            (options.dataFile || entry.path().extension() == ".dbd"))
            fs::copy_file(entry.path(), fs::path(dataDir) / entry.path().filename());
    if (!options.dataFile)
        return;
    // With nothing to change, no server is started for the preparation.
    if (options.extraCities.empty() && options.extraStates.empty() && options.dropCities.empty() &&
        options.dropStates.empty())
        return;
    HWND db = 0;
    const std::string dir = dataDir + "/";
    check(DBOPEN(driverWindow(), dir.c_str(), "orbisdb2.dbd", &db), "the open of the test database");
    for (const std::string& name : options.dropCities) {
        City2 city = {};
        char key[20] = {};
        put(key, name);
        // The delete below is given no key: it acts on the record that this read has just made
        // current, so the two calls must stay together.
        check(XDBRECORDGETBYKEY(db, "City2", "city", &city, sizeof city, key, sizeof key), name.c_str());
        check(DBRECORDDELETE(db, "City2"), name.c_str());
    }
    for (std::int16_t stateno : options.dropStates) {
        State2 state = {};
        std::int16_t key = stateno;
        const std::string what = "state " + std::to_string(stateno);
        check(XDBRECORDGETBYKEY(db, "State2", "stateno", &state, sizeof state, &key, sizeof key), what.c_str());
        check(DBRECORDDELETE(db, "State2"), what.c_str());
    }
    // Additions follow the removals, so a test can drop a shipped state and add its own under the
    // same number.
    for (const State2& state : options.extraStates) {
        State2 copy = state;
        check(XDBRECORDADD(db, "State2", &copy, sizeof copy), "a state's add");
    }
    for (const City2& city : options.extraCities) {
        City2 copy = city;
        check(XDBRECORDADD(db, "City2", &copy, sizeof copy), "a city's add");
    }
    DBCLOSE(db);
    // The run must not begin while this server still serves the directory, or the program's own
    // open would be refused as already served.
    if (!waitForServerGone(dataDir))
        throw std::runtime_error("the server of the test database did not end");
}

// A directory under `base` whose path has exactly `length` characters.
std::string deepDirectory(std::string path, std::size_t length) {
    // Each step adds a slash and a segment of at least one character, so a single missing
    // character cannot be made up. A path that is already long enough comes back unchanged.
    while (path.size() < length) {
        const std::size_t remaining = length - path.size();
        if (remaining == 1)
            throw std::runtime_error("cannot make a directory path of that length");
        // Segments have 40 characters until the rest fits in one. With 42 to go, 40 and its slash
        // would leave 1, which is impossible, so 39 is taken and the last 2 become "/d". From 30
        // to 150: 41, 41, then 38 characters.
        const std::size_t segment = remaining <= 41 ? remaining - 1 : (remaining == 42 ? 39 : 40);
        path += "/" + std::string(segment, 'd');
        fs::create_directory(path);
    }
    return path;
}

// Runs inside the handling of a timer message, so the program's loop is waiting below it on the
// stack and goes on once the script returns.
void runScript(HWND) {
    scriptRunning = true;
    Driver run;
    if (pendingOptions->closeAbout) {
        auto seen = run.onDialog(DLG_ABOUT, [](automation::Dialog& about) { about.pressEscape(); });
        // The wait's result is not used: if no About dialog comes within the default ten seconds,
        // the script starts all the same.
        run.waitUntil([&] { return *seen; });
    }
    // runOrbis without a script passes an empty function, and calling that would throw.
    if (pendingScript != nullptr && *pendingScript)
        (*pendingScript)(run);
    // A script that leaves the program running ends it as a person would, through the window's close.
    if (!run.ended() && !BPROGRAMENDING && IsWindow(HWNDMAIN))
        run.closeWindow();
    scriptRunning = false;
    scriptDone = true;
}

// A file that cannot be opened gives an empty text, just as an empty file does.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

City2 makeCity(const std::string& name, int x, int y, std::int16_t stateno, std::int16_t colour) {
    City2 city = {};
    MAKECOORDS(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), city.pos);
    put(city.city, name);
    put(city.population, "1,234");
    put(city.county, name + " County");
    put(city.founded, "1850");
    put(city.location, "Somewhere on the map");
    city.stateno = stateno;
    city.butcolor = colour;
    return city;
}

State2 makeState(std::int16_t stateno, const std::string& name, const std::string& nickname,
                 const std::string& capital) {
    State2 state = {};
    state.stateno = stateno;
    put(state.state, name);
    put(state.nickname, nickname);
    put(state.population, "1,000");
    put(state.area, "100");
    put(state.capital, capital);
    return state;
}

// The driver's own timer keeps messages coming while nothing else happens, so that a condition that
// changes outside the loop (another program ending) is seen soon.
bool Driver::waitUntil(const std::function<bool()>& done, int ms) {
    // Differs from SCRIPTTIMER because both timers belong to the same window; driverProc leaves
    // this one to the default handling.
    constexpr UINT TICK = 78;
    SetTimer(driverWindow(), TICK, 5, nullptr);
    const bool held = automation::runUntil(done, ms);
    KillTimer(driverWindow(), TICK);
    return held;
}

// Until nothing waits in the queue (the messages the last action caused, and those they caused).
void Driver::settle() {
    automation::runUntil(
        [] {
            MSG msg;
            // Only looks: the message stays in the queue for runUntil to handle.
            return PeekMessage(&msg, 0, 0, 0, PM_NOREMOVE) == 0;
        },
        5000);
}

void Driver::click(int x, int y) {
    automation::click(HWNDMAIN, x, y);
    settle();
}

void Driver::mouseMove(int x, int y) {
    automation::mouseMove(HWNDMAIN, x, y);
    settle();
}

void Driver::command(int id) {
    // Noted before the command is carried out, so that runScript does not also close a window that
    // Exit is already taking down.
    if (id == IDM_EXIT)
        ended_ = true;
    if (!automation::chooseMenuCommand(HWNDMAIN, id))
        throw std::runtime_error("no menu item for command " + std::to_string(id));
    settle();
}

std::shared_ptr<bool> Driver::onDialog(int templateNumber, std::function<void(automation::Dialog&)> act) {
    // Shared with the handler, which may run long after this method has returned. It turns true
    // only when `act` has finished.
    auto seen = std::make_shared<bool>(false);
    automation::DialogMatch match;
    match.templateNumber = templateNumber;
    automation::onDialog(match, [seen, act](automation::Dialog& dialog) {
        act(dialog);
        *seen = true;
    });
    return seen;
}

void Driver::clickInto(int x, int y, int templateNumber, std::function<void(automation::Dialog&)> act) {
    // Registered before the click, because the dialog may already open while the click is being
    // handled.
    auto seen = onDialog(templateNumber, std::move(act));
    automation::click(HWNDMAIN, x, y);
    if (!waitUntil([&] { return *seen; }))
        throw std::runtime_error("no dialog " + std::to_string(templateNumber) + " after the click");
    settle();
}

void Driver::commandInto(int id, int templateNumber, std::function<void(automation::Dialog&)> act) {
    auto seen = onDialog(templateNumber, std::move(act));
    if (!automation::chooseMenuCommand(HWNDMAIN, id))
        throw std::runtime_error("no menu item for command " + std::to_string(id));
    if (!waitUntil([&] { return *seen; }))
        throw std::runtime_error("no dialog " + std::to_string(templateNumber) + " after the command");
    settle();
}

COLORREF Driver::pixel(int x, int y) const { return automation::surfacePixel(HWNDMAIN, x, y); }

QImage Driver::surface() const { return automation::surfaceImage(HWNDMAIN); }

void Driver::closeWindow() {
    ended_ = true;
    PostMessage(HWNDMAIN, WM_CLOSE, 0, 0);
    settle();
}

// The map window of an earlier run in this process goes, as the program's end would remove it, and
// with it whatever its destroy handling leaves in the queue.
void removeEarlierWindow() {
    // Searches afresh after each removal until none is left. A window of another instance ends the
    // loop, as the same search would find it again.
    for (HWND w = FindWindow("Orbis", "Orbis"); w != 0 && IsWindow(w); w = FindWindow("Orbis", "Orbis")) {
        if (GetWindowWord(w, GWW_HINSTANCE) != platform::currentInstance())
            break;
        DestroyWindow(w);
    }
    MSG msg;
    // Removed without being dispatched: a leftover quit message, for one, would end the next run's
    // loop at once.
    while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
    }
}

// The order matters: directories, settings and database first, then the reset of the program's
// state, then the timer and beforeStart, and only then the start itself.
int runOrbis(const RunOptions& options, const Script& script, HINSTANCE previous) {
    removeEarlierWindow();
    dataDir = options.dataDir.empty() ? platform::testing::makeTempDir("orbis-data") : options.dataDir;
    if (options.dataPathLength > 0)
        dataDir = deepDirectory(dataDir, options.dataPathLength);
    configDir = options.configDir.empty() ? platform::testing::makeTempDir("orbis-config") : options.configDir;
    setenv("XDG_CONFIG_HOME", configDir.c_str(), 1);
    if (options.ini) {
        std::ofstream(configDir + "/orbis.ini", std::ios::binary) << *options.ini;
    }
    // A directory handed over from an earlier run keeps its database as it is, so the extra and
    // drop options have no effect on it.
    if (options.database && options.dataDir.empty())
        prepareDatabase(options);
    // The command line is empty, so the working directory is what leads the program to its data;
    // it stays changed after the run.
    fs::current_path(dataDir);

    ORBISRESETGLOBALS();
    // The handle must be 0 until this run makes its window, since driverProc takes any other value
    // as leave to start the script.
    HWNDMAIN = 0;
    HDB = 0;
    DWSTATUS = 0;
    BPROGRAMENDING = 0;
    // Comes before beforeStart, whose handlers for message boxes must outlast it.
    automation::reset();
    pendingScript = &script;
    pendingOptions = &options;
    scriptRunning = false;
    scriptDone = false;
    SetTimer(driverWindow(), SCRIPTTIMER, 1, nullptr);
    if (options.beforeStart)
        options.beforeStart();

    // The early start on its helper thread, as the program's main() runs it; the toolkit being up
    // already, nothing else runs meanwhile.
    if (options.earlyStart) {
        platform::startEarlyWork(previous);
        // Waits for the helper thread, so WINMAIN begins with the early work complete.
        platform::finishEarlyWork();
    }
    char commandLine[] = "";
    const int code = WINMAIN(platform::currentInstance(), previous, commandLine, SW_SHOWNORMAL);

    // After a refused start the script never ran and its timer is still going; it has to stop
    // before the pointers it leads to are cleared.
    KillTimer(driverWindow(), SCRIPTTIMER);
    pendingScript = nullptr;
    pendingOptions = nullptr;
    // The result is dropped here; a test that cares asks serverRunning afterwards.
    waitForServerGone(dataDir);
    return code;
}

const std::string& dataDirectory() { return dataDir; }
const std::string& configDirectory() { return configDir; }

std::string firstDatabaseDirectory() { return ORBIS_FIRST_DATABASE_DIR; }
std::string sourcePath(const std::string& relative) { return std::string(ORBIS_SOURCE_DIR) + "/" + relative; }

QImage mapPicture() {
    static const QImage map =
        QImage(QString::fromStdString(sourcePath("resources/usa.bmp"))).convertToFormat(QImage::Format_RGB32);
    return map;
}

const std::vector<std::uint8_t>& regions() {
    // Read once, on first use. If the reading throws, the next call tries again.
    static const std::vector<std::uint8_t> raster = [] {
        const std::string pgm = readFile(sourcePath("tests/data/usa-regions.pgm"));
        // "P5\n640 400\n255\n", then one byte per pixel.
        std::size_t at = 0;
        // Skips the four header fields "P5", "640", "400" and "255", which leaves `at` at 14, on
        // the line end after the last.
        for (int fields = 0; fields < 4 && at < pgm.size(); ++fields) {
            while (at < pgm.size() && std::isspace(static_cast<unsigned char>(pgm[at])))
                ++at;
            while (at < pgm.size() && !std::isspace(static_cast<unsigned char>(pgm[at])))
                ++at;
        }
        // Exactly one byte separates header and pixels. Skipping further white space would eat
        // pixels whose value happens to be 10 or 32. The pixels thus start at 15, and the file
        // needs at least 256015 bytes; a missing file fails the check below.
        ++at;
        if (pgm.size() < at + 640 * 400)
            throw std::runtime_error("the region raster is not a 640 x 400 picture");
        return std::vector<std::uint8_t>(pgm.begin() + static_cast<long>(at),
                                         pgm.begin() + static_cast<long>(at) + 640 * 400);
    }();
    return raster;
}

// Rows follow each other, so (10, 2) is byte 1290. The caller keeps x within 0 to 639 and y within
// 0 to 399; nothing is checked here.
int regionAt(int x, int y) { return regions()[static_cast<std::size_t>(y) * 640 + static_cast<std::size_t>(x)]; }

std::string readConfigFile(const std::string& name) { return readFile(configDir + "/" + name); }

bool serverRunning() { return FindWindow("CDBServerClass", serverTitle(dataDir).c_str()) != 0; }

// Compares whole names, case included, and gives the first match. The index holds only for the
// tables as they are filled now.
int cityIndex(const std::string& name) {
    for (int i = 0; i < NUMCITY; ++i)
        if (name == CITYNAME[i])
            return i;
    return -1;
}

} // namespace orbistest
