// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/edit/EditHelpers.h"

#include "lists/OrbList.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

namespace edittest {

namespace {

// Gives the editing tests their view of the records on file and of the running program. Reading
// the files opens the database under a hidden owner window and scans it by key into an OnFile. The
// picking functions look a city up in the tables, load its records and set the selection globals,
// so the tables must be filled first. The map functions search the marker tables or the region map
// for a usable spot, and throw when there is none.
LRESULT ownerProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(wnd, msg, wParam, lParam);
}

// The window is made on first use and kept in the static; it is made again once IsWindow no longer
// knows it. Without WS_VISIBLE it does not appear on screen.
HWND ownerWindow() {
    static HWND wnd = 0;
    if (wnd == 0 || !IsWindow(wnd)) {
        WNDCLASS wc = {};
        wc.lpfnWndProc = ownerProc;
        wc.hInstance = platform::currentInstance();
        wc.lpszClassName = "EditTestOwner";
        RegisterClass(&wc);
        wnd = CreateWindow("EditTestOwner", "edit test", WS_POPUP, 0, 0, 1, 1, 0, 0,
                           platform::currentInstance(), nullptr);
    }
    return wnd;
}

// Records come in the order of the given key. Any status other than 0 ends the loop, so an error
// partway gives a shorter list rather than a failure, and an empty file gives an empty vector.
template <typename Record> std::vector<Record> scan(HWND db, const char* type, const char* key) {
    std::vector<Record> out;
    Record r = {};
    LONG status = XDBRECORDGETFIRST(db, type, key, &r, sizeof r);
    while (status == 0) {
        out.push_back(r);
        status = XDBRECORDGETNEXT(db, type, key, &r, sizeof r);
    }
    return out;
}

} // namespace

// The comparison heeds letter case. The pointer goes into the cities vector, so it is valid only
// while this OnFile lives unchanged.
const City2* OnFile::city(const std::string& name) const {
    for (const City2& c : cities)
        if (text(c.city) == name)
            return &c;
    return nullptr;
}

const State2* OnFile::state(const std::string& name) const {
    for (const State2& s : states)
        if (text(s.state) == name)
            return &s;
    return nullptr;
}

OnFile readDatabase(const std::string& dir) {
    HWND db = 0;
    const std::string path = dir + "/";
    if (DBOPEN(ownerWindow(), path.c_str(), "orbisdb2.dbd", &db) != 0)
        throw std::runtime_error("the database of " + dir + " does not open");
    OnFile onFile;
    onFile.cities = scan<City2>(db, "City2", "pos");
    onFile.states = scan<State2>(db, "State2", "state");
    DBCLOSE(db);
    // Waits up to about five seconds (5000 turns of 1 ms) for the server to end after the close,
    // then returns the records either way.
    for (int i = 0; i < 5000 && serverRunning(); ++i)
        usleep(1000);
    return onFile;
}

// The entries are copies, so a list taken before an action can be compared with one taken after
// it. A changed colour or highlight flag alone makes them differ.
std::vector<TableEntry> cityTables() {
    std::vector<TableEntry> out;
    for (int i = 0; i < NUMCITY; ++i)
        out.push_back({CITYNAME[i], XPOS[i], YPOS[i], STATENO[i], CCLR[i], SEL[i]});
    return out;
}

int pickCity(const std::string& name) {
    const int i = cityIndex(name);
    if (i < 0)
        throw std::runtime_error("no city " + name + " in the tables");
    char key[8];
    // The order matters: the key is built from the table position, GETCITYPOS reads the city by
    // it, and only then does T_CITY.stateno name the state to read.
    MAKECOORDS(XPOS[i], YPOS[i], key);
    GETCITYPOS(key);
    GETSTATE(T_CITY.stateno);
    SELNDX = FILLNDX = static_cast<std::int16_t>(i);
    CITYSELECTED = 1;
    return i;
}

void pickState(std::int16_t stateno) {
    GETSTATE(stateno);
    STATESELECTED = 1;
}

// Both ends count: a marker at x 100 is hit from 100 through 106.
bool anyMarkerHit(int x, int y) {
    for (int i = 0; i < NUMCITY; ++i)
        if (XPOS[i] <= x && x <= XPOS[i] + 6 && YPOS[i] <= y && y <= YPOS[i] + 6)
            return true;
    return false;
}

// Tests two opposite corners of the 6 x 6 square a new marker would take, (x, y) and (x + 5, y +
// 5). Row 389 is the last one tried.
int emptyRowAt(int x, int from) {
    for (int y = from; y < 390; ++y)
        if (!anyMarkerHit(x, y) && !anyMarkerHit(x + 5, y + 5))
            return y;
    throw std::runtime_error("no empty spot at x " + std::to_string(x));
}

POINT landSpot(int xFrom, int xTo) {
    for (int y = 40; y < 380; y += 7)
        for (int x = xFrom; x < xTo; x += 3) {
            const int region = regionAt(x - 1, y - 1);
            // Region 255 counts as no state; inside then starts false and both pixel loops are
            // skipped.
            bool inside = region != 255;
            for (int dy = 0; inside && dy < 6; ++dy)
                for (int dx = 0; inside && dx < 6; ++dx)
                    inside = regionAt(x + dx, y + dy) == region;
            if (inside)
                return {static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
        }
    throw std::runtime_error("no place inside a state");
}

double paintedShare(const QImage& surface, int region) {
    int inRegion = 0, painted = 0;
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 640; ++x)
            if (regionAt(x, y) == region) {
                ++inRegion;
                painted += at(surface, x, y) == FILLGREEN ? 1 : 0;
            }
    // A region without pixels gives 0.0 instead of a division by zero; 50 painted of 200 give
    // 0.25.
    return inRegion == 0 ? 0.0 : static_cast<double>(painted) / inRegion;
}

int killServer() {
    const char* session = std::getenv("ORBIS_SESSION_DIR");
    const std::string mark = std::string("ORBIS_SESSION_DIR=") + (session ? session : "");
    int killed = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        // With the error code, a process that has ended or may not be read is passed over instead
        // of throwing.
        std::error_code ec;
        const auto exe = std::filesystem::read_symlink(entry.path() / "exe", ec);
        if (ec || exe.filename() != "dbserver")
            continue;
        // The variables in environ are separated by NUL bytes. The whole entry must match, so a
        // session whose path merely begins the same is left running.
        std::ifstream env(entry.path() / "environ", std::ios::binary);
        for (std::string var; std::getline(env, var, '\0');)
            if (var == mark && ::kill(std::stoi(name), SIGKILL) == 0)
                ++killed;
    }
    return killed;
}

bool insideDialog(automation::Dialog& dialog, int id) {
    QWidget* control = dialog.widget(id);
    QWidget* window = dialog.window();
    if (control == nullptr || window == nullptr)
        return false;
    const QRect place(control->mapTo(window, QPoint(0, 0)), control->size());
    return window->rect().contains(place);
}

// A count beyond the number seen is cut back to it and gives an empty list; with three boxes seen,
// count 1 gives the last two.
std::vector<automation::MessageBoxRecord> boxesSince(std::size_t count) {
    const auto& all = automation::messageBoxes();
    return {all.begin() + static_cast<long>(std::min(count, all.size())), all.end()};
}

} // namespace edittest
