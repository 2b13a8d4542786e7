// SPDX-License-Identifier: GPL-3.0-or-later
// WINMAIN: the program from its start to its exit code. It refuses a second copy, reads the
// preferences, loads the pictures, creates the map window, opens the database of the current
// directory, fills the city and state tables, shows the map and runs the message loop; after the loop
// it releases the graphics objects and flushes and closes the database.
#include "shell/Orbis.h"

#include "platform/core/StartupTrace.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

constexpr const char* DATABASENAME = "orbisdb2.dbd";
// The id of the desktop entry that the installation gives Orbis.
constexpr const char* DESKTOPENTRY = "io.github.orbis_gazetteer.Orbis";
// The directory travels in the 67-byte first-name field of the open request, with its terminator.
constexpr std::size_t DBDIRFIELD = 67;

bool refuseSecondCopy(HINSTANCE previous) {
    if (previous == 0)
        return false;
    MessageBox(0, "Orbis already loaded.\nCannot load another instance.", "--ERROR--", MB_OK | MB_ICONHAND);
    return true;
}

void registerMainClass() {
    WNDCLASS wc = {};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = ORBISMAIN;
    wc.hInstance = HINST;
    wc.hIcon = LoadIcon(HINST, "Orbis");
    wc.hCursor = HCURNORM;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszMenuName = MAKEINTRESOURCE(MENU_MAIN);
    wc.lpszClassName = "Orbis";
    RegisterClass(&wc);
}

// The current directory, kept as bytes, followed by the path separator: the directory that the
// database server works in. A directory that CCWD cannot hold, or whose path does not fit the open
// request's directory field, is refused rather than cut to the name of another directory.
bool databaseDirectory(char (&path)[CCWDSIZE]) {
    if (getcwd(CCWD, sizeof CCWD) == nullptr) {
        CCWD[0] = '\0';
        return false;
    }
    const std::size_t length = std::strlen(CCWD);
    if (length + 2 > DBDIRFIELD)
        return false;
    std::memcpy(path, CCWD, length);
    path[length] = '/';
    path[length + 1] = '\0';
    return true;
}

bool openDatabase(HWND wnd) {
    char path[CCWDSIZE] = {};
    if (!databaseDirectory(path)) {
        DWSTATUS = STATUSCWDTOOLONG;
    } else {
        DWSTATUS = DBOPEN(wnd, path, DATABASENAME, &HDB);
        if (DWSTATUS == 0)
            return true;
    }
    ORBISERR("Error Opening Database.\nCheck installation instructions.");
    return false;
}

void selectSettingsMenu(HWND wnd) {
    HMENUBAR = GetMenu(wnd);
    HMENUPOPUP = GetSubMenu(HMENUBAR, 2);
    SETSETTINGSCHECKS();
}

int runMessageLoop() {
    MSG msg = {};
    while (GetMessage(&msg, 0, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return static_cast<int>(msg.wParam);
}

} // namespace

int WINMAIN(HINSTANCE instance, HINSTANCE previous, LPSTR /*cmdLine*/, int showCmd) {
    SetDesktopEntryName(DESKTOPENTRY);
    if (refuseSecondCopy(previous))
        return 0;
    READSETTINGS();
    platform::startupMark("settings read");
    HINST = instance;
    LOADGRAPHICS(instance);
    platform::startupMark("graphics loaded");
    registerMainClass();
    const HWND wnd = CreateWindow("Orbis", "Orbis", WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 1, 1, 639, 440,
                                  0, 0, HINST, nullptr);
    SetClientAccessibleName(wnd, "Map of the United States");
    platform::startupMark("window created");
    const bool opened = openDatabase(wnd);
    platform::startupMark("database open");
    if (!opened || PRELOADCOORDS() == 0 || LOADSTATENAMES() == 0) {
        RELEASEGRAPHICS();
        return 0;
    }
    platform::startupMark("tables filled");
    ShowWindow(wnd, showCmd);
    platform::startupMark("window shown");
    UpdateWindow(wnd);
    platform::startupMark("first paint done");
    HWNDMAIN = wnd;
    SETUPFIXEDFONT();
    MAKEPROCINSTANCES();
    selectSettingsMenu(wnd);
    platform::startupMark("message loop");

    const int code = runMessageLoop();

    RELEASEGRAPHICS();
    DBFLUSH(HDB);
    DBCLOSE(HDB);
    return code;
}
