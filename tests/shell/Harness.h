// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the real Orbis (WINMAIN with its own message loop) inside a test process under Qt's offscreen
// platform: a private session, configuration directory and data directory per run, the real database
// server on a copy of the shipped database (with the run's own cities and states added through the
// real client), and a script that drives the program through the automation interface once its
// message loop has started.
#pragma once

#include "shell/Orbis.h"

#include "platform/gui/Automation.h"

#include <QImage>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orbistest {

namespace automation = platform::automation;

// A city record with the fields the tests look at; the rest are empty.
City2 makeCity(const std::string& name, int x, int y, std::int16_t stateno, std::int16_t colour = 0);
State2 makeState(std::int16_t stateno, const std::string& name, const std::string& nickname,
                 const std::string& capital);

struct RunOptions {
    std::optional<std::string> ini;     // the text of orbis.ini; none: no settings file
    bool database = true;               // false: the data directory holds no database
    bool dataFile = true;               // false: the dictionary without its data file
    std::vector<City2> extraCities;     // added to the shipped database before the start
    std::vector<State2> extraStates;
    std::vector<std::string> dropCities; // names of shipped cities taken out before the start
    std::vector<std::int16_t> dropStates; // state numbers of shipped states taken out before the start
    std::string dataDir;                // an earlier run's data directory as it left it (empty: a new one)
    bool closeAbout = true;             // the script starts once the first About dialog is closed
    std::size_t dataPathLength = 0;     // the data directory's path made exactly this long (0: as made)
    std::string configDir;              // the configuration directory of an earlier run (empty: a new one)
    std::function<void()> beforeStart;  // runs just before the start (handlers for start-up's boxes)
    // true: the early start (the database opened and the tables filled) runs on its helper thread
    // before WINMAIN, as the program's main() runs it; false: WINMAIN runs it on this thread itself.
    bool earlyStart = true;
};

class Driver;
using Script = std::function<void(Driver&)>;

// What a script can do while the program runs.
class Driver {
public:
    HWND main() const { return HWNDMAIN; }

    // Runs the program's loop until the condition holds (at most `ms`); false when it never did.
    bool waitUntil(const std::function<bool()>& done, int ms = 10000);
    // Runs what is waiting now.
    void settle();

    // Real input: a click on the map, a mouse move, a menu command.
    void click(int x, int y);
    void mouseMove(int x, int y);
    void command(int id);

    // Registers what to do in the next dialog of that template, then gives a flag that the dialog
    // has been seen (set when `act` has run).
    std::shared_ptr<bool> onDialog(int templateNumber, std::function<void(automation::Dialog&)> act);
    // A click or command that opens the dialog `templateNumber`: waits until `act` has run in it and
    // it has closed again (the handler must close it).
    void clickInto(int x, int y, int templateNumber, std::function<void(automation::Dialog&)> act);
    void commandInto(int id, int templateNumber, std::function<void(automation::Dialog&)> act);

    COLORREF pixel(int x, int y) const;
    QImage surface() const;

    // Ends the program as the window manager's close does.
    void closeWindow();

    // Whether the script has ended the program (its close, or Exit).
    bool ended() const { return ended_; }

private:
    bool ended_ = false;
};

// Runs Orbis once with a fresh data directory and configuration directory and gives WINMAIN's exit
// code. The script runs from the program's own message loop; when it returns without ending the
// program, the run ends it through the window's close.
int runOrbis(const RunOptions& options, const Script& script = {}, HINSTANCE previous = 0);

// The directories of the last run.
const std::string& dataDirectory();
const std::string& configDirectory();

// The first database as the build made it, and the project's own files.
std::string firstDatabaseDirectory();
std::string sourcePath(const std::string& relative);

// The map picture as shipped, and the region raster: for every map pixel its state number or 255.
QImage mapPicture();
const std::vector<std::uint8_t>& regions();
int regionAt(int x, int y);

// The text of a settings file written by the program, and whether the database server of the data
// directory is still running.
std::string readConfigFile(const std::string& name);
bool serverRunning();

// The index of a city in the tables, -1 when it is not there.
int cityIndex(const std::string& name);

constexpr COLORREF LANDGREEN = RGB(0, 255, 0);
constexpr COLORREF FILLGREEN = RGB(0, 128, 0);
constexpr COLORREF WHITE = RGB(255, 255, 255);

} // namespace orbistest
