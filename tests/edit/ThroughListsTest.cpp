// SPDX-License-Identifier: GPL-3.0-or-later
// Update State, Update City and Delete a City from the menu, end to end: each opens its list, the
// item chosen there reaches the editing dialog or the deletion, and a cancelled list does nothing.
#include "tests/edit/EditHelpers.h"

#include "lists/OrbList.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace edittest;

namespace {

// Runs the menu commands with two windows in a row: commandInto opens a list and hands it to a
// handler, and the item chosen there leads on to an editing dialog or a confirming message box.
// The handler for that second window has to be set before commandInto, because the choice in the
// list already opens it. ownPlaces supplies the state and cities used, and the results are checked
// in the tables, on the map and in the database read back afterwards.
constexpr int CITYLISTDLG = 740, CITYITEMS = 741, CITYLISTCANCEL = 742;
constexpr int STATELISTDLG = 750, STATEITEMS = 751;
constexpr std::int16_t MAINE = 8, OWNSTATE = 50;

// Chooses the item of that text by a double click, as a person would.
std::function<void(automation::Dialog&)> choose(const std::string& item, int list) {
    // item and list are captured by value because the handler runs after choose has returned. The
    // list's texts are searched for an exact match, and the distance from the first one is the
    // index to click: the third item gives 2. If the text is absent, the assertion leaves the
    // handler before an index is formed.
    return [item, list](automation::Dialog& w) {
        const auto items = w.items(list);
        const auto at = std::find(items.begin(), items.end(), item);
        ASSERT_NE(at, items.end()) << item;
        w.doubleClickItem(list, static_cast<int>(at - items.begin()));
    };
}

RunOptions ownPlaces() {
    RunOptions options;
    // Testland takes over number 50, so the state of that number is replaced and the count stays
    // as it was.
    options.dropStates = {OWNSTATE};
    State2 state = makeState(OWNSTATE, "Testland", "Old Nick", "Capitol City");
    options.extraStates = {state};
    options.extraCities = {makeCity("Capitol City", landSpot(320, 500).x, landSpot(320, 500).y, OWNSTATE),
                           makeCity("Listburg", 560, 300, MAINE, 1), makeCity("Goner", 575, 300, MAINE)};
    return options;
}

} // namespace

TEST(EditCommands, UpdateCityAndDeleteACityActOnTheCityChosenInTheList) {
    std::string shownName, shownState;
    bool highlightedWhileOpen = false, askedAfterCancel = false;
    std::string question;
    std::vector<TableEntry> withoutGoner;
    runOrbis(ownPlaces(), [&](Driver& run) {
        const int listburg = cityIndex("Listburg");
        run.onDialog(240, [&](automation::Dialog& w) {
            shownName = w.text(241);
            shownState = w.text(242);
            highlightedWhileOpen = SEL[listburg] == 1 && highlighted(run.surface(), listburg);
            w.setText(243, "4321");
            w.click(254);
        });
        // A line of the city list is the city, a comma, two blanks and the state, and the text
        // given here must match it to the letter.
        run.commandInto(IDM_UPDATECITY, CITYLISTDLG, choose("Listburg,  Maine", CITYITEMS));
        EXPECT_EQ(CITYSELECTED, 0);
        EXPECT_TRUE(noneSelected());

        // A cancelled list deletes nothing and asks nothing.
        const std::size_t boxes = automation::messageBoxes().size();
        run.commandInto(IDM_DELETECITY, CITYLISTDLG, [](automation::Dialog& w) { w.click(CITYLISTCANCEL); });
        askedAfterCancel = automation::messageBoxes().size() != boxes;

        // The expected result is built before the deletion, while cityIndex can still find Goner:
        // a copy of the tables with just that row taken out. Comparing it whole shows that the
        // later rows moved up together and the others kept their values.
        withoutGoner = cityTables();
        withoutGoner.erase(withoutGoner.begin() + cityIndex("Goner"));
        automation::onMessageBox([&](automation::MessageBoxView& b) {
            question = b.text();
            b.press(IDOK);
        });
        run.commandInto(IDM_DELETECITY, CITYLISTDLG, choose("Goner,  Maine", CITYITEMS));
        EXPECT_EQ(cityTables(), withoutGoner);
        EXPECT_EQ(CITYSELECTED, 0);
    });
    EXPECT_EQ(shownName, "Listburg");
    EXPECT_EQ(shownState, "Maine");
    EXPECT_TRUE(highlightedWhileOpen);
    EXPECT_FALSE(askedAfterCancel);
    EXPECT_EQ(question, "Goner will be deleted.");
    const OnFile onFile = readDatabase(dataDirectory());
    EXPECT_EQ(text(onFile.city("Listburg")->population), "4321");
    EXPECT_EQ(onFile.city("Goner"), nullptr);
    EXPECT_TRUE(automation::problems().empty()) << automation::problems().front();
}

TEST(EditCommands, UpdateStateActsOnTheStateChosenInTheList) {
    std::string shownName, shownCapital;
    bool painted = false;
    runOrbis(ownPlaces(), [&](Driver& run) {
        const QImage map = run.surface();
        const int capital = cityIndex("Capitol City");
        run.onDialog(140, [&](automation::Dialog& w) {
            shownName = w.text(141);
            shownCapital = w.text(145);
            // The region is looked up one pixel up and left of the capital, clear of its
            // highlighted marker.
            painted = SEL[capital] == 1 &&
                      paintedShare(run.surface(), regionAt(XPOS[capital] - 1, YPOS[capital] - 1)) > 0.6;
            w.setText(142, "New Nick");
            w.click(154);
        });
        run.commandInto(IDM_UPDATESTATE, STATELISTDLG, choose("Testland", STATEITEMS));
        EXPECT_EQ(STATESELECTED, 0);
        EXPECT_TRUE(noneSelected());
        // Equal to the picture taken before the command, so neither paint nor highlight is left
        // behind.
        EXPECT_EQ(run.surface(), map);
    });
    EXPECT_EQ(shownName, "Testland");
    EXPECT_EQ(shownCapital, "Capitol City");
    EXPECT_TRUE(painted);
    EXPECT_EQ(text(readDatabase(dataDirectory()).state("Testland")->nickname), "New Nick");
    EXPECT_TRUE(automation::problems().empty()) << automation::problems().front();
}
