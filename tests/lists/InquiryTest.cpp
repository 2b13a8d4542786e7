// SPDX-License-Identifier: GPL-3.0-or-later
// The city inquiry run by command 519: the chained windows (each gone before the next runs, all owned
// by the main window), the cities of one state, a population result reaching the city and its state
// window, and every way of abandoning an inquiry leaving no request behind.
#include "tests/lists/ListTestHelpers.h"

#include <Qt>

using namespace liststest;

namespace {

// The Inquire City window: the criterion's button, then "Okay".
void pick(automation::Dialog& w, int criterion) {
    // The criterion is the id of its button. The click has to be worked off before the check below
    // can see it, and before "Okay" acts on the choice.
    w.click(criterion);
    w.settle();
    EXPECT_TRUE(w.checked(criterion));
    w.click(INQOKAY);
}

// Whether the next Locate City shows every city under its own caption.
void expectPlainLocateCity(Driver& run) {
    // Judges by what the user would see: a request left over would change the caption or shorten
    // the list. The starting values match neither expectation, so a window that never opens fails
    // too.
    std::string caption;
    std::size_t count = 0;
    run.commandInto(IDM_LOCATECITY, CITYLISTDLG, [&](automation::Dialog& w) {
        caption = w.caption();
        count = w.items(CITYITEMS).size();
        // Leaves without choosing a city, so that no city window follows.
        w.click(CITYCANCEL);
    });
    EXPECT_EQ(caption, "Locate City");
    EXPECT_EQ(count, static_cast<std::size_t>(NUMCITY));
}

} // namespace

TEST(Inquiry, CitiesInStateListsThatStatesCitiesAndOpensTheChosenOne) {
    RunOptions options;
    // State number 10 is Georgia and 9 is another state, so Peachton must be listed and Gulfton
    // must not.
    options.extraCities = {ownCity("Peachton", 0, 10), ownCity("Gulfton", 1, 9)};
    runOrbis(options, [](Driver& run) {
        // Built from the program's own tables, with the added cities in them, and sorted.
        // Comparing whole lists then checks the order and the absence of other states' cities as
        // well as the presence of Georgia's.
        std::vector<std::string> expected;
        for (int i = 0; i < NUMCITY; ++i)
            if (STATENO[i] == 10)
                expected.push_back(itemOf(i));
        std::sort(expected.begin(), expected.end());
        HWND inquire = 0;
        bool inquireGoneBeforeStates = false, statesGoneBeforeCities = false, escapeIgnored = false;
        HWND states = 0, stateOwner = 0, cityOwner = 0, windowOwner = 0;
        std::string caption, cityCaption, stateButton;
        std::vector<std::string> items;
        int stateSelectedInResult = -1;
        // The handlers for the later windows are set before the command is sent, because the whole
        // chain runs inside commandInto: when it returns, the results are read.
        run.onDialog(STATELISTDLG, [&](automation::Dialog& w) {
            states = w.hwnd();
            stateOwner = GetParent(w.hwnd());
            w.settle();
            // IsWindowVisible is false for a hidden window and for a destroyed one, so either
            // counts as gone. It is false for handle 0 too, which is why the Inquire City handler
            // stores its handle before anything else.
            inquireGoneBeforeStates = !IsWindowVisible(inquire);
            w.doubleClickItem(STATEITEMS, indexOf(w.items(STATEITEMS), "Georgia"));
        });
        run.onDialog(CITYLISTDLG, [&](automation::Dialog& w) {
            cityOwner = GetParent(w.hwnd());
            statesGoneBeforeCities = !IsWindowVisible(states);
            caption = w.caption();
            items = w.items(CITYITEMS);
            // Read while the result list is open, since later windows may change it. It starts at
            // -1 so that a handler that never ran cannot pass for the expected 0.
            stateSelectedInResult = STATESELECTED;
            w.doubleClickItem(CITYITEMS, indexOf(items, "Peachton,  Georgia"));
        });
        run.onDialog(CITYWINDOW, [&](automation::Dialog& w) {
            windowOwner = GetParent(w.hwnd());
            cityCaption = w.caption();
            // Button 211 bears the name of the city's state; the population test below clicks it
            // to go on to the state's window.
            stateButton = w.text(211);
            w.click(212);
        });
        run.commandInto(IDM_INQUIRECITY, INQUIREDLG, [&](automation::Dialog& w) {
            inquire = w.hwnd();
            EXPECT_EQ(w.caption(), "Inquire City");
            EXPECT_FALSE(w.checked(BYSTATE) || w.checked(BYPOP) || w.checked(BYAGE));
            // Escape does nothing in this window, though it does abandon the state list, as a case
            // further down shows.
            w.pressEscape();
            w.settle();
            escapeIgnored = w.isOpen();
            w.click(BYAGE); // a later click changes the criterion
            w.settle();
            // The request is set by the click on the criterion and not by "Okay", so leaving the
            // window after a click has something to withdraw.
            EXPECT_EQ(NINQTYPE, INQBYAGE);
            pick(w, BYSTATE);
        });
        EXPECT_TRUE(escapeIgnored);
        EXPECT_TRUE(inquireGoneBeforeStates);
        EXPECT_TRUE(statesGoneBeforeCities);
        EXPECT_EQ(stateOwner, HWNDMAIN);
        EXPECT_EQ(cityOwner, HWNDMAIN);
        EXPECT_EQ(windowOwner, HWNDMAIN);
        EXPECT_EQ(caption, "Cities in Georgia");
        EXPECT_EQ(items, expected);
        EXPECT_TRUE(contains(items, "Peachton,  Georgia"));
        EXPECT_EQ(stateSelectedInResult, 0); // the city window will not go on to the state
        EXPECT_EQ(cityCaption, "Peachton");
        EXPECT_EQ(stateButton, "Georgia");
        // The request is used up once the result has been shown, or the next Locate City would be
        // narrowed too.
        EXPECT_EQ(NINQTYPE, 0);
        // The number of the chosen state stays behind after the request has ended. The plain
        // Locate City that follows shows that this alone does not narrow the list.
        EXPECT_EQ(NSAVSTNO, 10);
        expectPlainLocateCity(run);
    });
    expectNoProblems();
}

TEST(Inquiry, AStateWithoutCitiesGivesAnEmptyListCaptionedWithItsName) {
    RunOptions options;
    // No city is added for state 60, so the result list has nothing to show.
    options.extraStates = {makeState(60, "Aaland", "Empty State", "Nocap")};
    runOrbis(options, [](Driver& run) {
        // Neither value can be a real result here. As the expected count is 0, starting from 0
        // would hide a list that never opened.
        std::string caption = "not opened";
        std::size_t count = 99;
        run.onDialog(STATELISTDLG, [&](automation::Dialog& w) {
            // Typing A twice must leave Aaland selected; Enter then chooses it as a double click
            // does in the test above.
            w.pressKey(Qt::Key_A);
            w.pressKey(Qt::Key_A);
            w.pressEnter();
        });
        run.onDialog(CITYLISTDLG, [&](automation::Dialog& w) {
            caption = w.caption();
            count = w.items(CITYITEMS).size();
            w.click(CITYCANCEL);
        });
        run.commandInto(IDM_INQUIRECITY, INQUIREDLG, [&](automation::Dialog& w) { pick(w, BYSTATE); });
        EXPECT_EQ(caption, "Cities in Aaland");
        EXPECT_EQ(count, 0u);
        EXPECT_EQ(NINQTYPE, 0);
        EXPECT_EQ(CITYSELECTED, 0);
    });
    expectNoProblems();
}

// A population range kept from before: "Okay" in the range window, the result list, a city, its
// state button, and the state's window.
TEST(Inquiry, APopulationResultLeadsToTheCityAndOnToItsState) {
    RunOptions options;
    // Both cities are in state 9 and differ by one inhabitant, so only the population can part
    // them. With both limits at 7777777, Popton is in, which shows that the limits are inclusive,
    // and Popless at 7,777,776 is out.
    options.extraCities = {ownCity("Popton", 0, 9, "7,777,777"), ownCity("Popless", 1, 9, "7,777,776")};
    runOrbis(options, [](Driver& run) {
        // Set directly in the shared range values, so the range window opens already filled in and
        // "Okay" is enough.
        LLOWRNG = LHIGHRNG = 7777777;
        std::string rangeCaption, resultCaption, stateCaption, high, low;
        std::vector<std::string> items;
        HWND resultOwner = 0;
        run.onDialog(RANGEDLG, [&](automation::Dialog& w) {
            rangeCaption = w.caption();
            high = w.text(HIGH);
            low = w.text(LOW);
            w.click(RANGEOKAY);
        });
        run.onDialog(CITYLISTDLG, [&](automation::Dialog& w) {
            resultOwner = GetParent(w.hwnd());
            resultCaption = w.caption();
            items = w.items(CITYITEMS);
            w.doubleClickItem(CITYITEMS, indexOf(items, "Popton,  Florida"));
        });
        // Goes on to the state from a city reached through an inquiry, so the result, city and
        // state windows follow one another in a single command.
        run.onDialog(CITYWINDOW, [&](automation::Dialog& w) { w.click(211); });
        run.onDialog(STATEWINDOW, [&](automation::Dialog& w) {
            stateCaption = w.caption();
            w.click(113);
        });
        run.commandInto(IDM_INQUIRECITY, INQUIREDLG, [&](automation::Dialog& w) { pick(w, BYPOP); });
        EXPECT_EQ(rangeCaption, "Population Range");
        EXPECT_EQ(high, "7777777");
        EXPECT_EQ(low, "7777777");
        EXPECT_EQ(resultOwner, HWNDMAIN);
        EXPECT_EQ(resultCaption, "City Pop:     7777777 - 7777777");
        EXPECT_EQ(items, std::vector<std::string>{"Popton,  Florida"});
        // Finding the text at position 0 means that the caption starts with it; what follows the
        // opening quotation mark is left open.
        EXPECT_EQ(stateCaption.rfind("Florida - \"", 0), 0u) << stateCaption;
        // Once the chain has ended neither a state nor a city may stay selected.
        EXPECT_EQ(STATESELECTED, 0);
        EXPECT_EQ(CITYSELECTED, 0);
        EXPECT_EQ(NINQTYPE, 0);
    });
    expectNoProblems();
}

// Every way out before the result list opens withdraws the request: the next Locate City shows all.
TEST(Inquiry, AnAbandonedInquiryLeavesNoRequestBehind) {
    enum Leave { CancelButton, WindowClose, EscapeKey };
    struct Way {
        const char* name;
        int criterion;   // 0: none picked, the Inquire City window left itself
        int abandonedIn; // the window left without a choice
        Leave leave;
    };
    // The rows pair each criterion with a window it leads to, or with Inquire City itself. Escape
    // is tried only in the state list, because Inquire City ignores it.
    const Way ways[] = {
        {"Population, Okay, Cancel in the range window", BYPOP, RANGEDLG, CancelButton},
        {"Population, Okay, the range window closed", BYPOP, RANGEDLG, WindowClose},
        {"Age, Okay, Cancel in the range window", BYAGE, RANGEDLG, CancelButton},
        {"State, Okay, Cancel in the state list", BYSTATE, STATELISTDLG, CancelButton},
        {"State, Okay, Escape in the state list", BYSTATE, STATELISTDLG, EscapeKey},
        {"State, Okay, the state list closed", BYSTATE, STATELISTDLG, WindowClose},
        {"Population, then Cancel in Inquire City", BYPOP, INQUIREDLG, CancelButton},
        {"Age, then Inquire City closed", BYAGE, INQUIREDLG, WindowClose},
    };
    // All the ways are tried in one run of the program, so each starts from whatever the one
    // before it left behind.
    runOrbis({}, [&](Driver& run) {
        for (const Way& way : ways) {
            SCOPED_TRACE(way.name);
            // Shared by both kinds of row: it serves either as the handler of the next window or
            // as the last step within Inquire City. It refers to the current row, so it has to run
            // before the loop moves on.
            auto leave = [&](automation::Dialog& w) {
                if (way.leave == CancelButton)
                    w.click(way.abandonedIn == RANGEDLG       ? RANGECANCEL
                            : way.abandonedIn == STATELISTDLG ? STATECANCEL
                                                              : INQCANCEL);
                else if (way.leave == EscapeKey)
                    w.pressEscape();
                else
                    w.closeWindow();
            };
            // Set only when the row gets beyond Inquire City; the other rows must open no further
            // window.
            if (way.abandonedIn != INQUIREDLG)
                run.onDialog(way.abandonedIn, leave);
            run.commandInto(IDM_INQUIRECITY, INQUIREDLG, [&](automation::Dialog& w) {
                if (way.abandonedIn != INQUIREDLG) {
                    pick(w, way.criterion);
                    return;
                }
                w.click(way.criterion);
                // Lets the click set the request before the window is left. Otherwise there might
                // be nothing to withdraw and the row would prove nothing.
                w.settle();
                leave(w);
            });
            // Checked in the program's variable and then by its effect, as a cleared variable
            // alone would not show that the full list is back.
            EXPECT_EQ(NINQTYPE, 0);
            expectPlainLocateCity(run);
        }
    });
    expectNoProblems();
}

// The range values are shared: an age inquiry after a population inquiry opens with its values.
TEST(Inquiry, AnAgeInquiryOpensWithThePopulationInquirysValues) {
    runOrbis({}, [](Driver& run) {
        run.onDialog(RANGEDLG, [](automation::Dialog& w) {
            w.setText(INCREMENT, "10");
            // One press raises the upper limit by the increment, from 0 to 10, and leaves the
            // lower limit at 0. These are the values the age inquiry must open with.
            w.pressUpper(HIGHARROWS);
            w.settle();
            w.click(RANGEOKAY);
        });
        run.onDialog(CITYLISTDLG, [](automation::Dialog& w) { w.click(CITYCANCEL); });
        run.commandInto(IDM_INQUIRECITY, INQUIREDLG, [](automation::Dialog& w) { pick(w, BYPOP); });
        std::string caption, high, low, increment;
        // Set only after the population inquiry has ended, so that its range window is still
        // served by the handler above.
        run.onDialog(RANGEDLG, [&](automation::Dialog& w) {
            caption = w.caption();
            high = w.text(HIGH);
            low = w.text(LOW);
            increment = w.text(INCREMENT);
            // Cancelling is enough, since only the values the window opens with matter here. No
            // result list follows.
            w.click(RANGECANCEL);
        });
        run.commandInto(IDM_INQUIRECITY, INQUIREDLG, [](automation::Dialog& w) { pick(w, BYAGE); });
        EXPECT_EQ(caption, "City Age Range");
        EXPECT_EQ(high, "10");
        EXPECT_EQ(low, "0");
        EXPECT_EQ(increment, "10");
        EXPECT_EQ(NINQTYPE, 0);
    });
    expectNoProblems();
}

// A second click on "Okay" that is still queued when the window has asked to close runs nothing: one
// range window, one result list.
TEST(Inquiry, ASecondOkayStillQueuedRunsTheNextWindowOnce) {
    runOrbis({}, [](Driver& run) {
        int ranges = 0, results = 0;
        run.onDialog(RANGEDLG, [&](automation::Dialog& w) {
            ++ranges;
            // There is no settle between the two clicks, so the second is still waiting when the
            // first makes the window close.
            w.click(RANGEOKAY);
            w.click(RANGEOKAY);
        });
        run.onDialog(CITYLISTDLG, [&](automation::Dialog& w) {
            ++results;
            w.click(CITYCANCEL);
        });
        run.commandInto(IDM_INQUIRECITY, INQUIREDLG, [](automation::Dialog& w) {
            w.click(BYPOP);
            // The criterion has to be in place before the double "Okay"; only the two clicks on
            // "Okay" are meant to be queued together.
            w.settle();
            w.click(INQOKAY);
            w.click(INQOKAY);
        });
        // Gives a leftover click the chance to act before the windows are counted; without this, a
        // second window that opened late could be missed.
        run.settle();
        EXPECT_EQ(ranges, 1);
        EXPECT_EQ(results, 1);
        EXPECT_EQ(NINQTYPE, 0);
    });
    expectNoProblems();
}
