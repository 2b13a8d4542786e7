// SPDX-License-Identifier: GPL-3.0-or-later
// What the tests of the record access and the tables share: the real dbserver opened by DBOPEN on a
// database of the test's own, every message box recorded, a main window that counts WM_DESTROY.
#pragma once

#include "dbclient/DbTalk.h"
#include "dbprotocol/Status.h"
#include "geodata/OrbIo.h"
#include "geodata/OrbisErr.h"
#include "tests/db/Harness.h"

#include <gtest/gtest.h>

#include <cstring>

namespace geotest {

using namespace dbtest;

// Gives a test a served database, a record of the message boxes shown and a main window whose
// destruction can be counted. SetUp resets the program's globals, installs the box handler and
// then lets DBOPEN fill HDB; TearDown removes the handler and closes the database if the test has
// not ended it already. The handler notes, at the moment a box appears, whether the database was
// still served, so tests can check the order of closing and reporting. Test bodies fill records
// through addCity and addState.
struct Box {
    HWND owner;
    std::string text, caption;
    UINT flags;
    bool databaseStillServed;
};
inline std::vector<Box> BOXES;
inline int DESTROYS = 0;
inline std::string SERVED_TITLE;

inline LRESULT MAINPROC(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_DESTROY) {
        ++DESTROYS;
        return 0;
    }
    return DefWindowProc(w, m, wp, lp);
}

inline HWND mainWindow() {
    // The class is registered and the window made on the first call; later calls return the same
    // handle.
    static HWND w = [] {
        WNDCLASS wc{};
        wc.lpfnWndProc = MAINPROC;
        wc.hInstance = platform::currentInstance();
        wc.lpszClassName = "OrbIoTestMain";
        RegisterClass(&wc);
        return CreateWindow("OrbIoTestMain", "Orbis", WS_OVERLAPPED, 0, 0, 10, 10, 0, 0,
                            platform::currentInstance(), nullptr);
    }();
    return w;
}

// Runs the posted messages of this program until the main window got WM_DESTROY (bounded).
inline bool destroyArrives() {
    return waitUntil([] {
        MSG msg;
        // Draining the whole queue on each try lets a posted request to destroy the window run
        // before DESTROYS is looked at.
        while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE))
            DispatchMessage(&msg);
        return DESTROYS > 0;
    });
}

// Cuts text to width - 1 characters: with a width of 8, "100*50" ends at index 6 and a text of 9
// characters at index 7.
inline void setText(char* field, std::size_t width, const char* text) {
    std::memset(field, 'j', width); // junk after the terminator, as in a used buffer
    std::strncpy(field, text, width - 1);
    field[std::min(std::strlen(text), width - 1)] = '\0';
}

class GeoTest : public testing::Test {
  protected:
    void SetUp() override {
        BOXES.clear();
        DESTROYS = 0;
        BPROGRAMENDING = 0;
        HWNDMAIN = 0;
        DWSTATUS = 0;
        HDB = 0;
        SERVED_TITLE = db_.serverTitle();
        platform::setMessageBoxHandler(
            [](HWND owner, const std::string& text, const std::string& caption, UINT flags) {
                char title[300] = {};
                GetWindowText(HDB, title, sizeof title);
                // The handle must still be a window and carry the title noted in SetUp; otherwise
                // the database counts as closed.
                BOXES.push_back({owner, text, caption, flags, IsWindow(HDB) && SERVED_TITLE == title});
                return IDOK;
            });
        ASSERT_EQ(DBOPEN(ownerWindow(), db_.directory().c_str(), DICTIONARY_NAME, &HDB), 0);
    }
    void TearDown() override {
        platform::setMessageBoxHandler(nullptr);
        // Tests of the error path may have closed or killed the server, and then there is nothing
        // left to close.
        if (IsWindow(HDB)) {
            DBCLOSE(HDB);
            EXPECT_TRUE(waitUntil([] { return !IsWindow(HDB); }));
        }
    }

    static void addCity(const char* pos, const char* name, std::int16_t stateno, std::int16_t butcolor = 2) {
        std::memset(&T_CITY, 'c', sizeof T_CITY);
        setText(T_CITY.pos, 8, pos);
        setText(T_CITY.city, 20, name);
        T_CITY.stateno = stateno;
        T_CITY.butcolor = butcolor;
        ADDCITYIO();
        ASSERT_EQ(DWSTATUS, 0);
    }
    static void addState(std::int16_t no, const char* name) {
        std::memset(&T_STATE, 's', sizeof T_STATE);
        T_STATE.stateno = no;
        setText(T_STATE.state, 21, name);
        ADDSTATEIO();
        ASSERT_EQ(DWSTATUS, 0);
    }

    Database db_;
};

} // namespace geotest
