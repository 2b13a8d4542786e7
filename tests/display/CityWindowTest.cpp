// SPDX-License-Identifier: GPL-3.0-or-later
// The city information window, opened by a click with State Info off: caption, fields, the state
// button that leads to the state window while the city stays highlighted, the notes window with and
// without User Info, Escape, and the place rule.
#include "tests/display/DisplayHelpers.h"

#include <gtest/gtest.h>

using namespace displaytest;

namespace {

RunOptions userInfoOn() {
    RunOptions options;
    options.ini = "[Orbis]\nUSER INFO=Yes\n";
    return options;
}

// A city of our own with every field set, notes of several lines, and no second college.
City2 fullCity() {
    // The first three fields that the window test expects (1,234, Testburg County and 1850) are
    // not set here, so they come from makeCity.
    City2 city = makeCity("Testburg", 410, 330, 9, 4);
    std::strcpy(city.location, "On the gulf coast, south of all");
    std::strcpy(city.industry1, "Fishing");
    std::strcpy(city.industry2, "Tourism");
    std::strcpy(city.industry3, "Shipping");
    std::strcpy(city.industry4, "Software");
    std::strcpy(city.college1, "Testburg College");
    std::strcpy(city.userinfo, "Notes of the user on Testburg");
    return city;
}

// Takes the options by value and adds to them, so it can be stacked on others, as in
// withFullCity(userInfoOn()).
RunOptions withFullCity(RunOptions options = {}) {
    options.extraCities.push_back(fullCity());
    return options;
}

} // namespace

TEST(CityWindow, ShowsTheClickedCitysRecordWithItsMarkerHighlighted) {
    runOrbis(withFullCity(), [](Driver& run) {
        const int city = cityIndex("Testburg");
        ASSERT_GE(city, 0);
        // The map before the click. Comparing it with the map after closing proves that the
        // highlight was taken away without a trace.
        const QImage before = run.surface();
        std::string caption, stateButton;
        std::vector<std::string> fields;
        bool markerHighlighted = false, escapeLeftItOpen = false, coloured = false;
        // The callback runs while the window is open and mostly collects values; the checks follow
        // once it is closed. A fatal check inside would return before the click on 212 and leave
        // the window standing.
        run.clickInto(XPOS[city] + 2, YPOS[city] + 2, 200, [&](automation::Dialog& w) {
            caption = w.caption();
            // Ten ids in a row match the ten expected strings in order; the last is the second
            // college, which this city lacks.
            for (int id = 201; id <= 210; ++id)
                fields.push_back(w.text(id));
            stateButton = w.text(211);
            // Both the selection array and the drawn pixels are checked, since either could be
            // right without the other.
            markerHighlighted = SEL[city] == 1 && highlighted(run.surface(), city);
            coloured = drawnDarkBlueOnWhite(w.widget(202));
            w.pressEscape();
            // Lets the key be handled before isOpen is read; otherwise the window could look open
            // merely because Escape had not arrived yet.
            w.settle();
            escapeLeftItOpen = w.isOpen();
            w.click(212);
        });
        EXPECT_EQ(caption, "Testburg");
        const std::vector<std::string> expected = {"1,234",    "Testburg County",
                                                   "1850",     "On the gulf coast, south of all",
                                                   "Fishing",  "Tourism",
                                                   "Shipping", "Software",
                                                   "Testburg College", ""};
        EXPECT_EQ(fields, expected);
        EXPECT_EQ(stateButton, "Florida");
        EXPECT_TRUE(markerHighlighted);
        EXPECT_TRUE(escapeLeftItOpen);
        EXPECT_TRUE(coloured);
        EXPECT_EQ(run.surface(), before);
        EXPECT_TRUE(noneSelected());
        // SELNDX keeps the index of the last city even though nothing is selected any more.
        EXPECT_EQ(SELNDX, city);
        EXPECT_EQ(STATESELECTED, 0);
    });
    // The message part is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(automation::problems().empty()) << automation::problems().front();
}

TEST(CityWindow, StateButtonOpensTheStateWindowWhileTheCityStaysHighlighted) {
    runOrbis({}, [](Driver& run) {
        const int city = cityIndex("Fargo");
        const int capital = cityIndex("Bismarck");
        ASSERT_GE(city, 0);
        ASSERT_GE(capital, 0);
        const QImage before = run.surface();
        bool cityHighlighted = false, capitalHighlighted = false, filled = false, cityWindowGone = false;
        HWND cityWindow = 0;
        std::string stateCaption;
        // Registered before the click, because the state window opens from inside the city
        // window's callback, during the click on 211.
        auto stateSeen = run.onDialog(100, [&](automation::Dialog& state) {
            // One picture serves all three pixel checks, so they describe the same moment.
            const QImage map = run.surface();
            cityHighlighted = SEL[city] == 1 && highlighted(map, city);
            capitalHighlighted = SEL[capital] == 1 && highlighted(map, capital);
            // The pixel diagonally up and left of the capital's marker position lies on the map
            // itself and tells whether the state was filled.
            filled = at(map, XPOS[capital] - 1, YPOS[capital] - 1) == FILLGREEN;
            stateCaption = state.caption();
            cityWindowGone = !IsWindowVisible(cityWindow);
            state.click(113);
        });
        run.clickInto(XPOS[city] + 2, YPOS[city] + 2, 200, [&](automation::Dialog& w) {
            // Has to be stored before the click on 211, as the state window's callback reads it to
            // see whether the city window has gone.
            cityWindow = w.hwnd();
            w.click(211);
        });
        EXPECT_TRUE(*stateSeen);
        EXPECT_TRUE(cityWindowGone);
        EXPECT_TRUE(cityHighlighted);
        EXPECT_TRUE(capitalHighlighted);
        EXPECT_TRUE(filled);
        // rfind with position 0 tests for a prefix; what follows the opening quote is left
        // unchecked.
        EXPECT_EQ(stateCaption.rfind("North Dakota - \"", 0), 0u);
        EXPECT_EQ(run.surface(), before);
        EXPECT_TRUE(noneSelected());
        EXPECT_EQ(STATESELECTED, 0);
        EXPECT_EQ(CITYSELECTED, 0);
    });
}

TEST(CityWindow, WithUserInfoOnOpensTheNotesByThemselvesTitledWithTheCity) {
    runOrbis(withFullCity(userInfoOn()), [](Driver& run) {
        const int city = cityIndex("Testburg");
        std::string notesCaption, notes;
        bool notesEscapeLeftOpen = false, cityOpenAfterNotes = false;
        auto notesSeen = run.onDialog(330, [&](automation::Dialog& w) {
            notesCaption = w.caption();
            notes = w.text(331);
            w.pressEscape();
            w.settle();
            notesEscapeLeftOpen = w.isOpen();
            w.click(332);
        });
        run.clickInto(XPOS[city] + 2, YPOS[city] + 2, 200, [&](automation::Dialog& w) {
            w.settle(); // the notes open as soon as the window is up
            // Button 213 was not clicked, so if the notes have been seen by now they opened
            // unasked. The city window must also have outlived them.
            cityOpenAfterNotes = *notesSeen && w.isOpen();
            w.click(212);
        });
        EXPECT_TRUE(*notesSeen);
        EXPECT_EQ(notesCaption, "Testburg");
        EXPECT_EQ(notes, "Notes of the user on Testburg");
        EXPECT_TRUE(notesEscapeLeftOpen);
        EXPECT_TRUE(cityOpenAfterNotes);
    });
}

TEST(CityWindow, WithUserInfoOffOpensTheNotesOnlyFromItsButton) {
    runOrbis({}, [](Driver& run) {
        const int city = cityIndex("Fargo");
        int notesOpened = 0;
        // The starting text tells a notes field that was never read from one that was read and
        // found empty.
        std::string notesCaption, notes = "not read";
        run.clickInto(XPOS[city] + 2, YPOS[city] + 2, 200, [&](automation::Dialog& w) {
            w.settle();
            EXPECT_EQ(notesOpened, 0);
            run.onDialog(330, [&](automation::Dialog& n) {
                ++notesOpened;
                notesCaption = n.caption();
                notes = n.text(331);
                n.click(332);
            });
            w.click(213);
            w.settle();
            // Closing the notes must lead back to the city window, which is closed separately by
            // 212.
            EXPECT_TRUE(w.isOpen());
            w.click(212);
        });
        EXPECT_EQ(notesOpened, 1);
        EXPECT_EQ(notesCaption, "User Info");
        EXPECT_EQ(notes, ""); // the shipped cities carry no notes
    });
}

// The place rule: a marker in the left part of the map (x below 300) moves the window to (350, 24).
TEST(CityWindow, MovesBesideTheMapForAMarkerLeftOfX300) {
    RunOptions options;
    // Placed exactly on the limit: x = 300 no longer counts as left, while Lawton at 299 is the
    // last position that does.
    options.extraCities.push_back(makeCity("Edgeton", 300, 240, 36));
    runOrbis(options, [](Driver& run) {
        struct Case {
            const char* city;
            int x;
            bool moves;
        };
        for (const Case& c : {Case{"Lawton", 299, true}, Case{"Edgeton", 300, false}}) {
            SCOPED_TRACE(c.city);
            const int i = cityIndex(c.city);
            ASSERT_GE(i, 0);
            // Guards the premise: if a city's position changed, the case would no longer test the
            // limit.
            ASSERT_EQ(XPOS[i], c.x);
            POINT position = {};
            RECT client = {};
            std::vector<std::string> cutOff;
            run.clickInto(XPOS[i] + 2, YPOS[i] + 2, 200, [&](automation::Dialog& w) {
                position = framePosition(w.hwnd());
                GetClientRect(w.hwnd(), &client);
                cutOff = controlsCutOff(w);
                w.click(212);
            });
            // Compares two truth values, so for Edgeton any place other than (350, 24) will do.
            EXPECT_EQ(position.x == 350 && position.y == 24, c.moves);
            if (c.moves) {
                // The outer size from the template's 136 x 196 in the system font's dialog units; the
                // client area is what the classic frame (1-pixel borders, 20-pixel caption) leaves.
                const DWORD units = static_cast<DWORD>(GetDialogBaseUnits());
                // Horizontal dialog units are quarters of the base width, vertical ones eighths of
                // the base height. With base units of 8 by 16 this gives 136 * 8 / 4 - 2 = 270 and
                // 196 * 16 / 8 - 22 = 370, where 22 is the caption plus two borders.
                EXPECT_EQ(client.right, 136 * LOWORD(units) / 4 - 2);
                EXPECT_EQ(client.bottom, 196 * HIWORD(units) / 8 - 22);
            }
            EXPECT_EQ(cutOff, std::vector<std::string>{});
        }
    });
}
