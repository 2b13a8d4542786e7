// SPDX-License-Identifier: GPL-3.0-or-later
// Update State and Add State: the state painted over with its capital highlighted, name and capital
// never changed, the state numbered 19 not painted, the place rule; a new state numbered by the count,
// its refusals keeping what was typed, its use for new cities, and the refusal at 51 states.
#include "tests/edit/EditHelpers.h"

#include "lists/OrbList.h"

#include <gtest/gtest.h>

using namespace edittest;

namespace {

// Drives the Update State and Add State dialogs of a running program, checking the map and the
// tables while it runs and the database once runOrbis has returned. Each test describes its
// starting database in RunOptions and gets a Driver for the body of the run. A handler for a
// dialog number is set with onDialog before the call or message that opens that dialog, and it
// works the controls by their numbers. What the handlers see goes into locals declared ahead of
// runOrbis, which the checks after it read.
constexpr std::int16_t WESTSTATE = 49, EASTSTATE = 50, UNFILLEDSTATE = 19;

// strcpy checks no length, so a text put here must fit its array in the record together with the
// closing zero. Tree and motto get values of their own so that a field left alone can be told from
// one overwritten: Oak has to survive both the save of Eastland and the cancelled Pine for
// Westland.
State2 ownState(std::int16_t stateno, const std::string& name, const std::string& capital) {
    State2 state = makeState(stateno, name, "Nick", capital);
    std::strcpy(state.tree, "Oak");
    std::strcpy(state.motto, "Onward");
    return state;
}

// Two states of our own in place of the last two: one whose capital lies in the left part of the map,
// one in the right part.
RunOptions twoStates(POINT west, POINT east) {
    // The added states take the numbers of the dropped ones, 49 and 50, so the count stays the
    // same and no number is used twice. Each city carries the number of the state that names it as
    // capital.
    RunOptions options;
    options.dropStates = {WESTSTATE, EASTSTATE};
    options.extraStates = {ownState(WESTSTATE, "Westland", "Westcap"),
                           ownState(EASTSTATE, "Eastland", "Eastcap")};
    options.extraCities = {makeCity("Westcap", west.x, west.y, WESTSTATE),
                           makeCity("Eastcap", east.x, east.y, EASTSTATE)};
    return options;
}

} // namespace

TEST(UpdateState, PaintsTheStateOverAndNeverChangesItsNameOrCapital) {
    const POINT west = landSpot(150, 290), east = landSpot(320, 500);
    std::vector<std::string> shown;
    std::vector<POINT> frames;
    // Both start false, so a handler that never runs fails the test instead of passing unnoticed.
    bool painted = false, capitalHighlighted = false;
    std::vector<std::string> namesBefore, namesAfter;
    runOrbis(twoStates(west, east), [&](Driver& run) {
        // Taken before a state is picked. The same picture has to come back after the dialog,
        // which shows that the painting and the highlight were both undone.
        const QImage map = run.surface();
        for (int i = 0; i < NUMSTATE; ++i)
            namesBefore.push_back(STATENAME[i]);
        const int capital = cityIndex("Eastcap");
        // SETUPSTATEUPD is given no state, only the window, so the choice has to be made
        // beforehand. It is made again for the second round, because STATESELECTED is back at 0 by
        // then.
        pickState(EASTSTATE);
        run.onDialog(140, [&](automation::Dialog& w) {
            frames.push_back(framePosition(w.hwnd()));
            // Reads all 13 controls before one is changed. Their order is that of the expected
            // list below: 141 pairs with Eastland, 145 with Eastcap and 149 with Onward.
            for (int id = 141; id <= 153; ++id)
                shown.push_back(w.text(id));
            // One pixel up and left of the capital's position lies just outside its marker, so the
            // region is looked up from the ground around it and not from the highlighted marker.
            // The share has to pass 0.6, not reach 1, which leaves room for pixels in the region
            // that are not painted.
            painted = FILLSTATE == 0 && paintedShare(run.surface(), regionAt(east.x - 1, east.y - 1)) > 0.6;
            capitalHighlighted = SEL[capital] == 1 && highlighted(run.surface(), capital);
            w.setText(141, "Renamed"); // fixed texts: whatever they show, the record keeps its own
            w.setText(145, "Elsewhere");
            // Too long on purpose: of these 30 letters 20 are stored, of the 15 digits below the
            // first 11, and of the 25 letters for the flower 19.
            w.setText(142, std::string(30, 'n'));
            w.setText(144, "123456789012345");
            w.setText(148, std::string(25, 'f'));
            w.setText(149, std::string(20, 'm') + "\n" + std::string(40, 'o'));
            w.setText(153, "Mining");
            w.click(154);
        });
        SETUPSTATEUPD(run.main());
        EXPECT_EQ(FILLSTATE, 0);
        EXPECT_EQ(STATESELECTED, 0);
        EXPECT_TRUE(noneSelected());
        EXPECT_EQ(run.surface(), map);
        EXPECT_EQ(std::string(T_STATE.state), "Eastland");
        // Cancel stores nothing; a capital left of x 300 moves the dialog to (320, 24).
        pickState(WESTSTATE);
        run.onDialog(140, [&](automation::Dialog& w) {
            frames.push_back(framePosition(w.hwnd()));
            w.setText(146, "Pine");
            w.click(155);
        });
        SETUPSTATEUPD(run.main());
        // The whole table is compared, not just the two rows worked on, so a shift or a rename of
        // another state would show as well.
        for (int i = 0; i < NUMSTATE; ++i)
            namesAfter.push_back(STATENAME[i]);
    });
    EXPECT_EQ(shown, (std::vector<std::string>{"Eastland", "Nick", "1,000", "100", "Eastcap", "Oak", "", "",
                                               "Onward", "", "", "", ""}));
    EXPECT_TRUE(painted);
    EXPECT_TRUE(capitalHighlighted);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_LT(frames[0].x, 100);
    EXPECT_EQ(frames[1].x, 320);
    EXPECT_EQ(frames[1].y, 24);
    EXPECT_EQ(namesAfter, namesBefore);
    const OnFile onFile = readDatabase(dataDirectory());
    const State2* s = onFile.state("Eastland");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->stateno, EASTSTATE);
    EXPECT_EQ(text(s->capital), "Eastcap");
    EXPECT_EQ(text(s->nickname), std::string(20, 'n'));
    EXPECT_EQ(text(s->area), "12345678901");
    EXPECT_EQ(text(s->flower), std::string(19, 'f'));
    // The line break is stored as two bytes and counts towards the length: 20 letters, 2 for the
    // break and 22 more make 44, so 18 of the 40 letters typed on the second line are cut.
    EXPECT_EQ(text(s->motto), std::string(20, 'm') + "\r\n" + std::string(22, 'o'));
    EXPECT_EQ(text(s->industry4), "Mining");
    EXPECT_EQ(text(s->tree), "Oak");
    EXPECT_EQ(onFile.state("Renamed"), nullptr);
    EXPECT_EQ(text(onFile.state("Westland")->tree), "Oak");
}

// The state numbered 19 has no outline of its own: nothing is painted over, while its capital is
// highlighted and places the dialog.
TEST(UpdateState, ForTheStateNumbered19PaintsNothingOver) {
    const POINT spot = landSpot(150, 290);
    RunOptions options;
    options.dropStates = {UNFILLEDSTATE};
    options.extraStates = {ownState(UNFILLEDSTATE, "Testdistrict", "Testcapital")};
    options.extraCities = {makeCity("Testcapital", spot.x, spot.y, UNFILLEDSTATE)};
    bool unchangedButTheCapital = false, capitalHighlighted = false;
    POINT frame = {};
    runOrbis(options, [&](Driver& run) {
        const QImage map = run.surface();
        const int capital = cityIndex("Testcapital");
        pickState(UNFILLEDSTATE);
        run.onDialog(140, [&](automation::Dialog& w) {
            frame = framePosition(w.hwnd());
            const QImage now = run.surface();
            capitalHighlighted = SEL[capital] == 1 && highlighted(now, capital);
            // Set only once the handler runs and cleared by a single differing pixel, so true at
            // the end means that the whole map was compared.
            unchangedButTheCapital = true;
            for (int y = 0; y < map.height(); ++y)
                for (int x = 0; x < map.width(); ++x) {
                    // The marker covers six columns and six rows from the capital's position: at x
                    // 150 that would be 150 to 155, with 156 compared again. Without this
                    // exception the highlight itself would count as a change.
                    const bool inMarker = x >= spot.x && x < spot.x + 6 && y >= spot.y && y < spot.y + 6;
                    if (!inMarker && now.pixel(x, y) != map.pixel(x, y))
                        unchangedButTheCapital = false;
                }
            w.click(155);
        });
        SETUPSTATEUPD(run.main());
        EXPECT_EQ(run.surface(), map);
    });
    EXPECT_TRUE(unchangedButTheCapital);
    EXPECT_TRUE(capitalHighlighted);
    EXPECT_EQ(frame.x, 320);
    EXPECT_EQ(frame.y, 24);
}

TEST(AddState, NumbersTheNewStateByTheCountRefusesWithWhatWasTypedKeptAndStopsAt51) {
    RunOptions options;
    // Leaves 50 states on file, so the new one is numbered 50, equal to the count before it, and
    // brings the file to the limit of 51.
    options.dropStates = {EASTSTATE};
    // At x 50 this city is well left of 300. FILLNDX is pointed at it below, and the dialog's
    // frame is expected at (320, 24) with that value in place.
    options.extraCities = {makeCity("Westpoint", 50, 100, 4)};
    // What the dialog looks like after one press of Save. The fifth entry is the save that
    // succeeds: there only open is checked, and it must be false.
    struct Refusal {
        bool open;
        std::string name, nickname, capital;
    };
    std::vector<Refusal> refusals;
    std::vector<automation::MessageBoxRecord> boxes;
    POINT frame = {};
    bool buttonsShown = false, offered = false;
    int statesBefore = 0, statesAfter = 0, statesAtLimit = 0, newCityState = -1;
    std::string appended;
    HWND mainWindow = 0;
    runOrbis(options, [&](Driver& run) {
        mainWindow = run.main();
        statesBefore = NUMSTATE;
        FILLNDX = static_cast<std::int16_t>(cityIndex("Westpoint")); // as a last operation may leave it
        auto seen = run.onDialog(120, [&](automation::Dialog& w) {
            frame = framePosition(w.hwnd());
            buttonsShown = insideDialog(w, 134) && insideDialog(w, 135) && insideDialog(w, 133);
            // settle stands between the click and the reading so that the outcome of the save is
            // in before isOpen and the texts are looked at.
            auto save = [&] {
                w.click(134);
                w.settle();
                refusals.push_back({w.isOpen(), w.text(121), w.text(122), w.text(125)});
            };
            w.setText(121, "Newland");
            w.setText(122, "The New State");
            w.setText(123, "12");
            w.setText(126, "Birch");
            w.setText(129, "Ever new");
            w.setText(133, "Testing");
            save(); // no capital
            w.setText(125, "Newcap");
            // The capital is filled in by now, so the empty name is the only thing left to refuse.
            w.setText(121, "");
            save(); // no name
            w.setText(121, "KANSAS");
            save(); // a name on file in another letter case
            w.setText(121, "New,  land");
            save(); // the separator of the city lists' lines
            // Only the name is typed again. Nickname, capital, tree and the rest were entered
            // before the refusals, so the record checked at the end holds them only if the dialog
            // kept them throughout.
            w.setText(121, "Newland");
            save();
        });
        // PostMessage returns at once, before the dialog has opened, so the run waits for the
        // handler's flag and then settles before the count of states is read.
        PostMessage(run.main(), WM_COMMAND, IDM_ADDSTATE, 0);
        run.waitUntil([&] { return *seen; });
        run.settle();
        statesAfter = NUMSTATE;
        appended = STATENAME[NUMSTATE - 1];
        // Holds the four refusals so far. The box for the limit is appended later from its own
        // starting count, which makes five.
        boxes = automation::messageBoxes();

        // The new state is offered for new cities.
        run.command(IDM_ADDCITY);
        run.clickInto(600, emptyRowAt(600, 270), 220, [&](automation::Dialog& w) {
            const auto items = w.items(222);
            offered = std::find(items.begin(), items.end(), "Newland") != items.end();
            w.setText(221, "Newcap");
            w.setText(222, "Newland");
            w.click(234);
        });
        newCityState = STATENO[cityIndex("Newcap")];

        // With 51 states on file Add State opens no dialog.
        const std::size_t count = automation::messageBoxes().size();
        // No handler is set, since no dialog should open, and so there is no flag to wait for:
        // settle alone gives the command time to act.
        PostMessage(run.main(), WM_COMMAND, IDM_ADDSTATE, 0);
        run.settle();
        const auto more = boxesSince(count);
        boxes.insert(boxes.end(), more.begin(), more.end());
        statesAtLimit = NUMSTATE;
    });
    EXPECT_EQ(statesBefore, 50);
    EXPECT_EQ(statesAfter, 51);
    EXPECT_EQ(statesAtLimit, 51);
    EXPECT_EQ(appended, "Newland");
    EXPECT_EQ(frame.x, 320);
    EXPECT_EQ(frame.y, 24);
    EXPECT_TRUE(buttonsShown);
    ASSERT_EQ(refusals.size(), 5u);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(refusals[i].open) << i;
    EXPECT_FALSE(refusals[4].open);
    EXPECT_EQ(refusals[0].name, "Newland");
    EXPECT_EQ(refusals[0].nickname, "The New State");
    EXPECT_EQ(refusals[2].name, "KANSAS");
    EXPECT_EQ(refusals[2].capital, "Newcap");
    EXPECT_EQ(refusals[3].name, "New,  land");
    ASSERT_EQ(boxes.size(), 5u);
    // In the order of the saves above, with the box for the limit last, so the index ties each
    // text to its cause.
    const char* texts[] = {
        "You must enter a capital city", "You must enter a state.", "State already on file.",
        "A state name cannot hold a comma followed by two blanks.", "Orbis holds at most 51 states."};
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(boxes[i].text, texts[i]);
        EXPECT_EQ(boxes[i].caption, "-- ERROR --");
        // The mask keeps only the icon bits, so the box's buttons and other flags do not affect
        // the comparison.
        EXPECT_EQ(boxes[i].flags & MB_ICONMASK, MB_ICONEXCLAMATION);
    }
    // A refusal during entry must not belong to the main window, while the one for the limit must,
    // as no dialog is open then.
    EXPECT_NE(boxes[0].owner, mainWindow);
    EXPECT_EQ(boxes[4].owner, mainWindow);
    EXPECT_TRUE(offered);
    EXPECT_EQ(newCityState, 50);
    // The streamed message is evaluated only when the check fails, so front is not called on an
    // empty list.
    EXPECT_TRUE(automation::problems().empty()) << automation::problems().front();

    const OnFile onFile = readDatabase(dataDirectory());
    EXPECT_EQ(onFile.states.size(), 51u);
    const State2* s = onFile.state("Newland");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->stateno, 50);
    EXPECT_EQ(text(s->nickname), "The New State");
    EXPECT_EQ(text(s->capital), "Newcap");
    EXPECT_EQ(text(s->population), "12");
    EXPECT_EQ(text(s->tree), "Birch");
    EXPECT_EQ(text(s->motto), "Ever new");
    EXPECT_EQ(text(s->industry4), "Testing");
    EXPECT_EQ(onFile.city("Newcap")->stateno, 50);
}
