// SPDX-License-Identifier: GPL-3.0-or-later
// The Locate City and Locate State lists, run by commands 503 and 504: their items and order, the
// three ways to choose (typed letters and Enter, a click and Enter, a double click), the ways to
// leave without a choice, what a choice leaves behind, and the items that the tables and the
// database disagree on. Commands 511, 513 and 514 run the same lists.
#include "tests/lists/ListTestHelpers.h"

#include "platform/gui/TextOrder.h"

#include <Qt>

#include <algorithm>
#include <cstring>

using namespace liststest;

namespace {

bool inListOrder(const std::vector<std::string>& items) {
    return std::is_sorted(items.begin(), items.end(), [](const std::string& a, const std::string& b) {
        return platform::gui::compareText(a, b) < 0;
    });
}

std::vector<std::string> sortedCopy(std::vector<std::string> items) {
    std::sort(items.begin(), items.end());
    return items;
}

// Cities whose names show the list's order: a blank and a point sort before letters, and the same
// name in two states gives two neighbouring items. The chosen city's state (Georgia, 10) is not the
// state of the last city in the tables (Florida, 9).
RunOptions orderCities() {
    RunOptions options;
    options.extraCities = {ownCity("Qabba", 0, 10),    ownCity("Qa Town", 1, 9),   ownCity("Qcland", 2, 9),
                           ownCity("Qc. Lucie", 3, 9), ownCity("Twinford", 4, 10), ownCity("Twinford", 5, 9)};
    return options;
}

void pressKeys(automation::Dialog& w, const std::string& letters) {
    for (char c : letters)
        w.pressKey(Qt::Key_A + (c - 'a'));
}

} // namespace

TEST(StateList, ShowsEveryStateInListOrderWhateverTheTableOrder) {
    runOrbis({}, [](Driver& run) {
        std::vector<std::string> names;
        for (int i = 0; i < NUMSTATE; ++i)
            names.emplace_back(STATENAME[i]);
        std::reverse(&STATENAME[0], &STATENAME[NUMSTATE]);
        std::vector<std::string> items;
        std::string caption;
        run.commandInto(IDM_LOCATESTATE, STATELISTDLG, [&](automation::Dialog& w) {
            caption = w.caption();
            items = w.items(STATEITEMS);
            w.click(STATECANCEL);
        });
        EXPECT_EQ(caption, "Locate State");
        EXPECT_EQ(items.size(), static_cast<std::size_t>(NUMSTATE));
        EXPECT_EQ(sortedCopy(items), sortedCopy(names));
        EXPECT_TRUE(inListOrder(items));
        EXPECT_LT(indexOf(items, "New Hampshire"), indexOf(items, "New Jersey"));
        EXPECT_EQ(STATESELECTED, 0);
    });
    expectNoProblems();
}

TEST(CityList, ShowsEveryCityAsCityAndStateInListOrder) {
    runOrbis(orderCities(), [](Driver& run) {
        std::vector<std::string> expected;
        for (int i = 0; i < NUMCITY; ++i)
            expected.push_back(itemOf(i));
        std::vector<std::string> items;
        std::string caption;
        run.commandInto(IDM_LOCATECITY, CITYLISTDLG, [&](automation::Dialog& w) {
            caption = w.caption();
            items = w.items(CITYITEMS);
            w.click(CITYCANCEL);
        });
        EXPECT_EQ(caption, "Locate City");
        EXPECT_EQ(sortedCopy(items), sortedCopy(expected));
        EXPECT_TRUE(inListOrder(items));
        EXPECT_LT(indexOf(items, "Qa Town,  Florida"), indexOf(items, "Qabba,  Georgia"));
        EXPECT_LT(indexOf(items, "Qc. Lucie,  Florida"), indexOf(items, "Qcland,  Florida"));
        EXPECT_EQ(indexOf(items, "Twinford,  Georgia"), indexOf(items, "Twinford,  Florida") + 1);
        EXPECT_EQ(CITYSELECTED, 0);
    });
    expectNoProblems();
}

// Each way of choosing opens the city's window with the city, its state and its index in place; Enter
// and a double click with nothing selected do nothing first.
TEST(CityList, AChoiceOpensTheCityWindowWithItsCityStateAndIndex) {
    struct Way {
        const char* name;
        void (*choose)(automation::Dialog&, int index);
    };
    const Way ways[] = {
        {"typed letters and Enter",
         [](automation::Dialog& w, int) {
             pressKeys(w, "qab");
             w.pressEnter();
         }},
        {"a click and Enter",
         [](automation::Dialog& w, int index) {
             w.clickItem(CITYITEMS, index);
             w.pressEnter();
         }},
        {"a double click", [](automation::Dialog& w, int index) { w.doubleClickItem(CITYITEMS, index); }},
    };
    runOrbis(orderCities(), [&](Driver& run) {
        const int city = cityIndex("Qabba");
        ASSERT_GE(city, 0);
        ASSERT_NE(STATENO[NUMCITY - 1], STATENO[city]);
        for (const Way& way : ways) {
            SCOPED_TRACE(way.name);
            bool openWithNothing = false;
            std::string caption, stateButton;
            int selndx = -1, fillndx = -1, stateno = -1, cityState = -1;
            run.onDialog(CITYWINDOW, [&](automation::Dialog& w) {
                caption = w.caption();
                stateButton = w.text(211);
                selndx = SELNDX;
                fillndx = FILLNDX;
                stateno = T_STATE.stateno;
                cityState = T_CITY.stateno;
                w.click(212);
            });
            run.commandInto(IDM_LOCATECITY, CITYLISTDLG, [&](automation::Dialog& w) {
                w.pressEnter();
                PostMessage(w.hwnd(), WM_COMMAND, CITYITEMS,
                            MAKELONG(GetDlgItem(w.hwnd(), CITYITEMS), LBN_DBLCLK));
                w.settle();
                openWithNothing = w.isOpen() && CITYSELECTED == 0;
                way.choose(w, indexOf(w.items(CITYITEMS), "Qabba,  Georgia"));
            });
            EXPECT_TRUE(openWithNothing);
            EXPECT_EQ(caption, "Qabba");
            EXPECT_EQ(stateButton, "Georgia");
            EXPECT_EQ(selndx, city);
            EXPECT_EQ(fillndx, city);
            EXPECT_EQ(stateno, 10);
            EXPECT_EQ(cityState, 10);
            EXPECT_EQ(CITYSELECTED, 0);
            EXPECT_EQ(SEL[city], 0);
        }
    });
    expectNoProblems();
}

TEST(StateList, AChoiceByTypedLettersOpensTheStateWindow) {
    runOrbis({}, [](Driver& run) {
        std::string caption;
        run.onDialog(STATEWINDOW, [&](automation::Dialog& w) {
            caption = w.caption();
            w.click(113);
        });
        run.commandInto(IDM_LOCATESTATE, STATELISTDLG, [&](automation::Dialog& w) {
            pressKeys(w, "mon");
            w.pressEnter();
        });
        EXPECT_EQ(caption.rfind("Montana - \"", 0), 0u) << caption;
        EXPECT_EQ(STATESELECTED, 0);
        EXPECT_EQ(FILLSTATE, 0);
    });
    expectNoProblems();
}

// Escape, Cancel and the window manager's close leave each list with its flag 0 and open nothing
// after it, whatever was selected.
TEST(Lists, EscapeCancelAndCloseLeaveWithTheFlagZero) {
    struct List {
        int command, dialog, items, cancel;
        const std::int16_t* flag;
    };
    const List lists[] = {{IDM_LOCATECITY, CITYLISTDLG, CITYITEMS, CITYCANCEL, &CITYSELECTED},
                          {IDM_LOCATESTATE, STATELISTDLG, STATEITEMS, STATECANCEL, &STATESELECTED}};
    enum Leave { Escape, CancelButton, WindowClose };
    runOrbis({}, [&](Driver& run) {
        const QImage before = run.surface();
        for (const List& list : lists)
            for (Leave leave : {Escape, CancelButton, WindowClose}) {
                SCOPED_TRACE(testing::Message() << "template " << list.dialog << " way " << leave);
                bool closed = false;
                run.commandInto(list.command, list.dialog, [&](automation::Dialog& w) {
                    w.clickItem(list.items, 2);
                    if (leave == Escape)
                        w.pressEscape();
                    else if (leave == CancelButton)
                        w.click(list.cancel);
                    else
                        w.closeWindow();
                    w.settle();
                    closed = !w.isOpen();
                });
                EXPECT_TRUE(closed);
                EXPECT_EQ(*list.flag, 0);
                EXPECT_EQ(run.surface(), before);
            }
    });
    expectNoProblems();
}

// Update State, Update City and Delete a City choose from the same lists.
TEST(Lists, UpdateAndDeleteCommandsRunTheLists) {
    runOrbis({}, [](Driver& run) {
        for (auto [command, dialog, cancel] : {std::tuple{IDM_UPDATESTATE, STATELISTDLG, STATECANCEL},
                                               std::tuple{IDM_UPDATECITY, CITYLISTDLG, CITYCANCEL},
                                               std::tuple{IDM_DELETECITY, CITYLISTDLG, CITYCANCEL}}) {
            SCOPED_TRACE(command);
            std::size_t count = 0;
            run.commandInto(command, dialog, [&](automation::Dialog& w) {
                count = w.items(dialog == CITYLISTDLG ? CITYITEMS : STATEITEMS).size();
                w.click(cancel);
            });
            EXPECT_EQ(count, static_cast<std::size_t>(dialog == CITYLISTDLG ? NUMCITY : NUMSTATE));
        }
    });
    expectNoProblems();
}

// Two equal items (the same name twice in one state): either chooses the first in table order.
TEST(CityList, TwoEqualItemsChooseTheFirstCityInTableOrder) {
    RunOptions options;
    options.extraCities = {ownCity("Dupton", 0, 9), ownCity("Dupton", 1, 9)};
    runOrbis(options, [](Driver& run) {
        const int first = cityIndex("Dupton");
        ASSERT_GE(first, 0);
        for (int which : {0, 1}) {
            SCOPED_TRACE(which);
            int selndx = -1;
            run.onDialog(CITYWINDOW, [&](automation::Dialog& w) {
                selndx = SELNDX;
                w.click(212);
            });
            run.commandInto(IDM_LOCATECITY, CITYLISTDLG, [&](automation::Dialog& w) {
                const auto items = w.items(CITYITEMS);
                const int at = indexOf(items, "Dupton,  Florida");
                ASSERT_GE(at, 0);
                EXPECT_EQ(items[at + 1], "Dupton,  Florida");
                w.doubleClickItem(CITYITEMS, at + which);
            });
            EXPECT_EQ(selndx, first);
        }
    });
    expectNoProblems();
}

// Names typed into the editors may hold commas, a comma with two blanks among them: the item is split
// at its last ",  ", so the city is found and opened.
TEST(CityList, ACityWhoseNameHoldsACommaIsFoundAndOpened) {
    RunOptions options;
    options.extraCities = {ownCity("Comma, Ville", 0, 9), ownCity("Odd,  Name", 1, 10)};
    runOrbis(options, [](Driver& run) {
        for (auto [name, item, state] : {std::tuple{"Comma, Ville", "Comma, Ville,  Florida", "Florida"},
                                         std::tuple{"Odd,  Name", "Odd,  Name,  Georgia", "Georgia"}}) {
            SCOPED_TRACE(name);
            std::string caption, stateButton;
            int selndx = -1;
            run.onDialog(CITYWINDOW, [&](automation::Dialog& w) {
                caption = w.caption();
                stateButton = w.text(211);
                selndx = SELNDX;
                w.click(212);
            });
            run.commandInto(IDM_LOCATECITY, CITYLISTDLG, [&](automation::Dialog& w) {
                w.doubleClickItem(CITYITEMS, indexOf(w.items(CITYITEMS), item));
            });
            EXPECT_EQ(caption, name);
            EXPECT_EQ(stateButton, state);
            EXPECT_EQ(selndx, cityIndex(name));
        }
    });
    expectNoProblems();
}

// A choice whose city the tables do not hold (the tables and the database disagree) is ignored: no
// record is read with a key that names no city, and the list stays open.
TEST(CityList, AnItemWhoseCityIsNotInTheTablesIsIgnored) {
    RunOptions options;
    options.extraCities = {ownCity("Lostville", 0, 9)};
    runOrbis(options, [](Driver& run) {
        const int city = cityIndex("Lostville");
        ASSERT_GE(city, 0);
        bool stayedOpen = false;
        SELNDX = FILLNDX = 3;
        run.commandInto(IDM_LOCATECITY, CITYLISTDLG, [&](automation::Dialog& w) {
            std::strcpy(CITYNAME[city], "Foundville");
            w.doubleClickItem(CITYITEMS, indexOf(w.items(CITYITEMS), "Lostville,  Florida"));
            w.settle();
            stayedOpen = w.isOpen();
            w.click(CITYCANCEL);
        });
        EXPECT_TRUE(stayedOpen);
        EXPECT_EQ(CITYSELECTED, 0);
        EXPECT_EQ(SELNDX, 3);
        EXPECT_EQ(FILLNDX, 3);
        EXPECT_TRUE(automation::messageBoxes().empty());
    });
    expectNoProblems();
}

// A city whose state is not on file: the State2 read for its item fails while the list is filled,
// which takes the I/O error path. The list is not offered and the program ends.
TEST(CityList, AFailedStateReadWhileFillingTakesTheIoErrorPath) {
    RunOptions options;
    options.extraCities = {ownCity("Nowhere", 0, 77)};
    bool ended = false;
    const int code = runOrbis(options, [&](Driver& run) {
        run.command(IDM_LOCATECITY);
        ended = BPROGRAMENDING != 0;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ended);
    const auto& boxes = automation::messageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "ORBIS ERROR");
    EXPECT_EQ(boxes[0].text.rfind("IO Error.\nError Code:  ", 0), 0u) << boxes[0].text;
    EXPECT_EQ(CITYSELECTED, 0);
    expectNoProblems();
}
