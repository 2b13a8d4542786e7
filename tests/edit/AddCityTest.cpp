// SPDX-License-Identifier: GPL-3.0-or-later
// Add City: the placement click opens the dialog at the click, its refusals in their order, the
// duplicate check by each city's own state, the place rule, Cancel, and the saved city on the map, in
// the tables and on file.
#include "tests/edit/EditHelpers.h"

#include <gtest/gtest.h>

using namespace edittest;

namespace {

// Saves, fields and buttons are reached by these ids. The four industry fields are consecutive,
// 227 to 230, directly below the first college at 231; the loop that fills them counts up from
// IDINDUSTRY1 and relies on that.
constexpr int IDNAME = 221, IDSTATE = 222, IDPOP = 223, IDCOUNTY = 224, IDFOUNDED = 225, IDLOCATION = 226,
              IDINDUSTRY1 = 227, IDCOLLEGE1 = 231, IDCOLLEGE2 = 232, IDCANCELADD = 233, IDSAVE = 234,
              IDBUTTON = 235;
// State numbers as the tables and the file hold them. The dialog is given a state's name, so
// comparing with these also checks the step from name to number.
constexpr std::int16_t KANSAS = 16, OHIO = 35, TEXAS = 43, MAINE = 8;

// Two cities of one name in the Pacific off the map's coast: the first on file lies in Kansas.
RunOptions twoTwintons() {
    RunOptions options;
    options.extraCities.push_back(makeCity("Twinton", 40, 100, KANSAS));
    // The order on file matters: a check that stopped at the first Twinton would see Kansas and
    // let a second one into Ohio.
    options.extraCities.push_back(makeCity("Twinton", 60, 100, OHIO));
    return options;
}

} // namespace

// Five saves are tried in one dialog, four refused and the last accepted. The dialog's handler
// only records; the comparisons follow once it has closed.
TEST(AddCity, RefusesInOrderAndChecksTheNameInTheChosenStateOnly) {
    // Declared outside the run, because the texts and the row are still compared after runOrbis
    // has returned.
    std::vector<automation::MessageBoxRecord> boxes;
    int y = 0;
    runOrbis(twoTwintons(), [&](Driver& run) {
        const auto before = cityTables();
        run.command(IDM_ADDCITY);
        y = emptyRowAt(580, 250);
        std::vector<std::string> states;
        int chosen = 0;
        HWND dialog = 0;
        // What stands in the dialog after each save, to show that a refusal neither closes it nor
        // clears the input.
        struct Kept {
            bool open;
            std::string name, state;
        };
        std::vector<Kept> kept;
        run.clickInto(580, y, 220, [&](automation::Dialog& w) {
            dialog = w.hwnd();
            states = w.items(IDSTATE);
            chosen = w.currentItem(IDSTATE);
            auto save = [&] {
                w.click(IDSAVE);
                w.settle();
                kept.push_back({w.isOpen(), w.text(IDNAME), w.text(IDSTATE)});
            };
            save(); // neither name nor state: only the name is asked for
            // This name is on file already, yet with no state chosen the refusal must be the one
            // about the state: the duplicate check comes last.
            w.setText(IDNAME, "twinton");
            save();
            w.setText(IDSTATE, "Ohio"); // the second Twinton on file, in another letter case
            save();
            w.setText(IDNAME, "TWINTON");
            w.setText(IDSTATE, "Kansas"); // the first one on file
            save();
            // No Twinton lies in Texas, so the same name is accepted there.
            w.setText(IDSTATE, "Texas");
            save();
        });
        boxes = automation::messageBoxes();
        for (const auto& box : boxes)
            EXPECT_EQ(box.owner, dialog);
        // Fatal, since the entries are indexed next. It leaves only this lambda; the checks after
        // the run are still made.
        ASSERT_EQ(kept.size(), 5u);
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(kept[i].open) << i;
        EXPECT_EQ(kept[1].name, "twinton");
        EXPECT_EQ(kept[1].state, "");
        EXPECT_EQ(kept[2].state, "Ohio");
        EXPECT_EQ(kept[3].name, "TWINTON");
        EXPECT_EQ(kept[3].state, "Kansas");
        // Only the open flag of the fifth entry is compared, as the dialog is gone by then.
        EXPECT_FALSE(kept[4].open);

        // No state is preselected, which is what lets the second save fail for want of one.
        EXPECT_EQ(chosen, -1);
        ASSERT_EQ(states.size(), static_cast<std::size_t>(NUMSTATE));
        EXPECT_TRUE(std::is_sorted(states.begin(), states.end()));

        auto after = cityTables();
        ASSERT_EQ(after.size(), before.size() + 1);
        // The new city is appended last and keeps the capitals as typed, though names are compared
        // without regard to case.
        EXPECT_EQ(after.back(), (TableEntry{"TWINTON", 580, y, TEXAS, 0, 0}));
        after.pop_back();
        EXPECT_EQ(after, before);
        EXPECT_EQ(ADDCITY, 0);
    });
    const char* expected[] = {"You must enter a city.", "You must choose a state.", "City already on file.",
                              "City already on file."};
    ASSERT_EQ(boxes.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(boxes[i].text, expected[i]);
        EXPECT_EQ(boxes[i].caption, "-- ERROR --");
        // Icon and button bits are masked out separately. MB_OK is zero, so it can only be tested
        // by comparing the whole button part.
        EXPECT_EQ(boxes[i].flags & MB_ICONMASK, MB_ICONEXCLAMATION);
        EXPECT_EQ(boxes[i].flags & MB_TYPEMASK, MB_OK);
    }
    const OnFile onFile = readDatabase(dataDirectory());
    const City2* added = onFile.city("TWINTON");
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->stateno, TEXAS);
    // The file holds the position as text, x and y joined by an asterisk: a click at row 250 gives
    // "580*250".
    EXPECT_EQ(text(added->pos), "580*" + std::to_string(y));
    EXPECT_EQ(added->butcolor, 0);
    EXPECT_TRUE(automation::problems().empty()) << automation::problems().front();
}

// A click left of x 300 moves the dialog's frame to (320, 24), sized from the template with room for
// the frame; at 300 it stays at the template's place. Cancel stores nothing and the placement marker
// goes.
TEST(AddCity, MovesRightForAClickLeftOfX300AndCancelLeavesEverythingAsItWas) {
    int citiesOnFile = 0;
    runOrbis({}, [&](Driver& run) {
        citiesOnFile = NUMCITY;
        const auto tables = cityTables();
        const QImage map = run.surface();
        const DWORD units = static_cast<DWORD>(GetDialogBaseUnits());
        // Both sides of the limit: 299 is the last x that moves the dialog, 300 the first that
        // does not.
        for (int x : {299, 300}) {
            SCOPED_TRACE(x);
            const int y = emptyRowAt(x, 120);
            run.command(IDM_ADDCITY);
            POINT frame = {};
            RECT client = {};
            bool marked = false, buttonsShown = false;
            run.clickInto(x, y, 220, [&](automation::Dialog& w) {
                frame = framePosition(w.hwnd());
                GetClientRect(w.hwnd(), &client);
                marked = showsPicture(run.surface(), x, y, picture("cityhigh"));
                buttonsShown =
                    insideDialog(w, IDSAVE) && insideDialog(w, IDCANCELADD) && insideDialog(w, IDCOLLEGE2);
                // A name and a state are filled in so that Cancel, not a refusal for a missing
                // entry, is what keeps the city out.
                w.setText(IDNAME, "Cancelled");
                w.setText(IDSTATE, "Ohio");
                w.click(IDCANCELADD);
            });
            EXPECT_TRUE(marked);
            EXPECT_TRUE(buttonsShown);
            if (x < 300) {
                EXPECT_EQ(frame.x, 320);
                EXPECT_EQ(frame.y, 24);
                // The outer size; the client area is what the classic frame (1-pixel borders, a
                // 20-pixel caption) leaves inside it.
                EXPECT_EQ(client.right, 150 * LOWORD(units) / 4 + 10 - 2);
                // With base units of 8 by 16, the client area is 150 * 8 / 4 + 10 - 2 = 308 wide
                // and 224 * 16 / 8 + 10 - 22 = 436 high.
                EXPECT_EQ(client.bottom, 224 * HIWORD(units) / 8 + 10 - 22);
            } else {
                EXPECT_LT(frame.x, 100);
                EXPECT_LT(frame.y, 100);
            }
            EXPECT_EQ(cityTables(), tables);
            EXPECT_EQ(ADDCITY, 0);
            // The whole surface must match, so the second pass also starts from an unmarked map.
            EXPECT_EQ(run.surface(), map);
        }
    });
    EXPECT_EQ(readDatabase(dataDirectory()).cities.size(), static_cast<std::size_t>(citiesOnFile));
}

TEST(AddCity, SavedCityIsDrawnInItsColourFoundAgainAndCutToItsFields) {
    RunOptions options;
    options.ini = "[Orbis]\nDEFAULT BUTTON=Yellow\n";
    int y = 0;
    std::string caption, population;
    runOrbis(options, [&](Driver& run) {
        y = emptyRowAt(590, 260);
        run.command(IDM_ADDCITY);
        // Registered before the click at IDBUTTON that opens the chooser. It saves without picking
        // a colour, so the default Yellow must come through.
        run.onDialog(300, [](automation::Dialog& chooser) { chooser.click(307); });
        run.clickInto(590, y, 220, [&](automation::Dialog& w) {
            w.setText(IDNAME, "Abcdefghijklmnopqrstuvwxyz");
            w.setText(IDSTATE, "Maine");
            w.setText(IDPOP, "123456789012345");
            w.setText(IDCOUNTY, std::string(25, 'c'));
            w.setText(IDFOUNDED, "1234567890");
            w.setText(IDLOCATION, std::string(100, 'l'));
            // Each industry gets its own letter, 'a' to 'd', so a mix-up between the fields would
            // show.
            for (int id = IDINDUSTRY1; id < IDINDUSTRY1 + 4; ++id)
                w.setText(id, std::string(25, static_cast<char>('a' + id - IDINDUSTRY1)));
            w.setText(IDCOLLEGE1, std::string(30, 'u'));
            w.click(IDBUTTON);
            w.settle();
            w.click(IDSAVE);
        });
        // The 26 letters are cut to 19, "a" to "s", and the city is looked up by the cut name.
        const int city = cityIndex("Abcdefghijklmnopqrs");
        ASSERT_EQ(city, NUMCITY - 1);
        EXPECT_EQ(CCLR[city], 4);
        EXPECT_TRUE(showsPicture(run.surface(), 590, y, picture("cityyell")));
        // Two right and three down from the marker's corner, inside its 6 by 6 square, so the
        // click must find the new city.
        run.clickInto(592, y + 3, 200, [&](automation::Dialog& w) {
            caption = w.caption();
            population = w.text(201);
            w.click(212);
        });
    });
    EXPECT_EQ(caption, "Abcdefghijklmnopqrs");
    // Of the 15 digits typed, the first 11 remain, in the window as on file.
    EXPECT_EQ(population, "12345678901");
    const OnFile onFile = readDatabase(dataDirectory());
    const City2* c = onFile.city("Abcdefghijklmnopqrs");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(text(c->pos), "590*" + std::to_string(y));
    EXPECT_EQ(c->stateno, MAINE);
    EXPECT_EQ(c->butcolor, 4);
    EXPECT_EQ(text(c->population), "12345678901");
    EXPECT_EQ(text(c->county), std::string(19, 'c'));
    EXPECT_EQ(text(c->founded), "1234567");
    EXPECT_EQ(text(c->location), std::string(85, 'l'));
    EXPECT_EQ(text(c->industry1), std::string(19, 'a'));
    EXPECT_EQ(text(c->industry4), std::string(19, 'd'));
    EXPECT_EQ(text(c->college1), std::string(25, 'u'));
    EXPECT_EQ(text(c->college2), "");
    EXPECT_EQ(text(c->userinfo), "");
}
