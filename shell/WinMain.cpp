// SPDX-License-Identifier: GPL-3.0-or-later
// WINMAIN: the program from its start to its exit code. It refuses a second copy, reads the
// preferences, loads the pictures, creates the map window, takes the database of the current directory
// and the city and state tables as the early start opened and filled them (EarlyStart.h), shows the
// map and runs the message loop; after the loop it releases the graphics objects and flushes and
// closes the database.
#include "shell/Orbis.h"

#include "platform/core/EarlyWork.h"
#include "platform/core/StartupTrace.h"
#include "shell/EarlyStart.h"

namespace {

// The id of the desktop entry that the installation gives Orbis.
constexpr const char* DESKTOPENTRY = "io.github.orbis_gazetteer.Orbis";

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

// Step 9: the open's status, as the early start found it. A refused open shows the fatal box, which
// closes the database; the server of a refused open has already been told to end.
bool openDatabase(const EARLYSTARTRESULT& early) {
    if (early.LOPENSTATUS == 0)
        return true;
    DWSTATUS = early.LOPENSTATUS;
    ORBISERR("Error Opening Database.\nCheck installation instructions.");
    return false;
}

// Step 10: the tables, as the early start filled them. When the I/O error path ran meanwhile, its box
// is shown now, the database having been closed when the read failed.
bool tablesFilled(const EARLYSTARTRESULT& early) {
    if (early.BTABLESFILLED)
        return true;
    platform::showHeldMessageBoxes();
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
    const EARLYSTARTRESULT early = TAKEEARLYSTART(instance, previous);
    if (!openDatabase(early) || !tablesFilled(early)) {
        RELEASEGRAPHICS();
        return 0;
    }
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
