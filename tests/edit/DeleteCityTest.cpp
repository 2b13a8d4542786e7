// SPDX-License-Identifier: GPL-3.0-or-later
// Delete a City, started as the city list starts it: the first and the last entry of the tables, the
// map afterwards, the confirmation, a capital refused by its exact name, and Cancel.
#include "tests/edit/EditHelpers.h"

#include <gtest/gtest.h>

using namespace edittest;

namespace {

constexpr std::int16_t OWNSTATE = 50;

void expectSlotCleared(int slot) {
    EXPECT_STREQ(CITYNAME[slot], "");
    EXPECT_EQ(XPOS[slot], 0);
    EXPECT_EQ(YPOS[slot], 0);
    EXPECT_EQ(STATENO[slot], 0);
    EXPECT_EQ(SEL[slot], 0);
}

} // namespace

// A city at x 0 comes first in the order of the position key. Once it is deleted, the tables and the
// map are those of a run that never had it: every other marker at its old place, in its old colour.
TEST(DeleteCity, TheFirstEntryMovesEveryOtherDownAndTheMapShowsThemAsBefore) {
    std::vector<TableEntry> tablesWithout;
    QImage mapWithout;
    runOrbis({}, [&](Driver& run) {
        tablesWithout = cityTables();
        mapWithout = run.surface();
    });

    RunOptions options;
    options.extraCities.push_back(makeCity("Zeroville", 0, 150, 4, 2));
    automation::MessageBoxRecord box = {};
    bool highlightedWhileAsked = false;
    HWND mainWindow = 0;
    runOrbis(options, [&](Driver& run) {
        mainWindow = run.main();
        ASSERT_EQ(pickCity("Zeroville"), 0);
        automation::onMessageBox([&](automation::MessageBoxView& b) {
            box = {b.owner(), b.text(), b.caption(), b.flags(), 0};
            highlightedWhileAsked = SEL[0] == 1 && highlighted(run.surface(), 0);
            b.press(IDOK);
        });
        CITYDELETE(run.main());
        EXPECT_EQ(cityTables(), tablesWithout);
        expectSlotCleared(NUMCITY);
        EXPECT_EQ(run.surface(), mapWithout);
        EXPECT_EQ(CITYSELECTED, 0);
    });
    EXPECT_EQ(box.text, "Zeroville will be deleted.");
    EXPECT_EQ(box.caption, "Delete City");
    EXPECT_EQ(box.flags & MB_TYPEMASK, MB_OKCANCEL);
    EXPECT_EQ(box.flags & MB_ICONMASK, MB_ICONEXCLAMATION);
    EXPECT_EQ(box.owner, mainWindow);
    EXPECT_TRUE(highlightedWhileAsked);
    const OnFile onFile = readDatabase(dataDirectory());
    EXPECT_EQ(onFile.city("Zeroville"), nullptr);
    EXPECT_EQ(onFile.cities.size(), tablesWithout.size());
}

// A city added in the run is the last entry: deleting it moves nothing, and its place is free again
// for a new city.
TEST(DeleteCity, TheLastEntryOnlyLowersTheCountAndFreesItsPlace) {
    int citiesOnFile = 0;
    bool placeFree = false;
    runOrbis({}, [&](Driver& run) {
        citiesOnFile = NUMCITY;
        const auto tables = cityTables();
        const QImage map = run.surface();
        const int y = emptyRowAt(570, 240);
        run.command(IDM_ADDCITY);
        run.clickInto(570, y, 220, [](automation::Dialog& w) {
            w.setText(221, "Lastville");
            w.setText(222, "Maine");
            w.click(234);
        });
        ASSERT_EQ(pickCity("Lastville"), NUMCITY - 1);
        CITYDELETE(run.main()); // the confirmation is answered with its first button, OK
        EXPECT_EQ(cityTables(), tables);
        expectSlotCleared(NUMCITY);
        EXPECT_EQ(run.surface(), map);
        run.command(IDM_ADDCITY);
        run.clickInto(572, y + 2, 220, [&](automation::Dialog& w) {
            placeFree = true;
            w.click(233);
        });
    });
    EXPECT_TRUE(placeFree);
    const OnFile onFile = readDatabase(dataDirectory());
    EXPECT_EQ(onFile.city("Lastville"), nullptr);
    EXPECT_EQ(onFile.cities.size(), static_cast<std::size_t>(citiesOnFile));
}

// A state of our own whose capital is "Capitol City": that city is refused; "capitol city", equal only
// with letter case ignored, is not protected; Cancel leaves everything but the highlight flag.
TEST(DeleteCity, RefusesTheCapitalByItsExactNameAndCancelChangesNothing) {
    RunOptions options;
    options.dropStates = {OWNSTATE};
    options.extraStates = {makeState(OWNSTATE, "Testland", "Test State", "Capitol City")};
    options.extraCities = {makeCity("Capitol City", 20, 80, OWNSTATE),
                           makeCity("capitol city", 40, 80, OWNSTATE)};
    std::vector<automation::MessageBoxRecord> boxes;
    bool highlightedWhileAsked = false;
    runOrbis(options, [&](Driver& run) {
        const auto tables = cityTables();
        const QImage map = run.surface();
        pickCity("Capitol City");
        CITYDELETE(run.main());
        EXPECT_EQ(cityTables(), tables);
        EXPECT_EQ(CITYSELECTED, 0);
        EXPECT_EQ(run.surface(), map);

        const int lower = pickCity("capitol city");
        automation::onMessageBox([&](automation::MessageBoxView& b) {
            highlightedWhileAsked = SEL[lower] == 1;
            b.press(IDCANCEL);
        });
        CITYDELETE(run.main());
        EXPECT_EQ(cityTables(), tables);
        EXPECT_EQ(CITYSELECTED, 0);
        boxes = automation::messageBoxes();
    });
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "Cannot delete Capital City");
    EXPECT_EQ(boxes[0].caption, "-- ERROR --");
    EXPECT_EQ(boxes[0].flags & MB_ICONMASK, MB_ICONHAND);
    EXPECT_EQ(boxes[0].flags & MB_TYPEMASK, MB_OK);
    EXPECT_EQ(boxes[1].text, "capitol city will be deleted.");
    EXPECT_EQ(boxes[1].answer, IDCANCEL);
    EXPECT_TRUE(highlightedWhileAsked);
    const OnFile onFile = readDatabase(dataDirectory());
    EXPECT_NE(onFile.city("Capitol City"), nullptr);
    EXPECT_NE(onFile.city("capitol city"), nullptr);
}
