// SPDX-License-Identifier: GPL-3.0-or-later
// Update City, started as the city list starts it: the record shown with the marker highlighted, the
// edited fields stored cut to their lengths while name, state and position stay, Cancel, the place
// rule, and a colour on file outside 0..5.
#include "tests/edit/EditHelpers.h"

#include <gtest/gtest.h>

using namespace edittest;

namespace {

// Picks a city with pickCity, calls SETUPCITYUPDATE on the main window and edits the record in
// dialog 240 from a handler registered beforehand. What the handler reads is kept in locals and
// checked later, together with the tables in memory, the map and the stored database. The cities
// are added for the test, so every expected text is known.
constexpr std::int16_t FLORIDA = 9;

// Some fields are filled and their neighbours left empty, such as industry1 and industry4 but not
// the two between, so a text shown in the wrong control would stand out. The location already
// holds its line end as carriage return and line feed.
City2 fullCity(const std::string& name, int x, int y, std::int16_t colour = 1) {
    City2 city = makeCity(name, x, y, FLORIDA, colour);
    std::strcpy(city.location, "On the coast\r\nsouth of all");
    std::strcpy(city.industry1, "Fishing");
    std::strcpy(city.industry4, "Software");
    std::strcpy(city.college1, "Fieldton College");
    std::strcpy(city.userinfo, "Notes");
    return city;
}

} // namespace

TEST(UpdateCity, ShowsTheRecordAndStoresOnlyTheEditedFieldsCutToTheirLengths) {
    RunOptions options;
    options.extraCities = {fullCity("Fieldton", 560, 280), fullCity("Keepton", 575, 280)};
    std::vector<std::string> shown;
    bool highlightedWhileOpen = false;
    std::vector<TableEntry> tablesBefore, tablesAfter;
    runOrbis(options, [&](Driver& run) {
        // The same tables are read again after one saved and one cancelled dialog and have to be
        // equal, although another name and state were typed.
        tablesBefore = cityTables();
        const QImage map = run.surface();
        const int city = pickCity("Fieldton");
        run.onDialog(240, [&](automation::Dialog& w) {
            // Read before the typing below, so the twelve texts are those of the record on file,
            // in the order of the ids.
            for (int id = 241; id <= 252; ++id)
                shown.push_back(w.text(id));
            highlightedWhileOpen = SEL[city] == 1 && highlighted(run.surface(), city);
            w.setText(241, "Renamed"); // fixed texts: whatever they show, the record keeps its own
            w.setText(242, "Texas");
            w.setText(243, "98765432109876");
            w.setText(244, std::string(30, 'k'));
            w.setText(246, "Line one\nLine two");
            // An emptied field has to be stored as empty: "Software" must not survive.
            w.setText(250, "");
            w.setText(252, std::string(40, 'v'));
            w.click(254);
        });
        SETUPCITYUPDATE(run.main());
        EXPECT_EQ(CITYSELECTED, 0);
        EXPECT_EQ(run.surface(), map);
        // Cancel stores nothing.
        pickCity("Keepton");
        run.onDialog(240, [](automation::Dialog& w) {
            w.setText(243, "1");
            w.click(253);
        });
        SETUPCITYUPDATE(run.main());
        tablesAfter = cityTables();
    });
    EXPECT_EQ(shown, (std::vector<std::string>{"Fieldton", "Florida", "1,234", "Fieldton County", "1850",
                                               "On the coast\r\nsouth of all", "Fishing", "", "", "Software",
                                               "Fieldton College", ""}));
    EXPECT_TRUE(highlightedWhileOpen);
    EXPECT_EQ(tablesAfter, tablesBefore);
    const OnFile onFile = readDatabase(dataDirectory());
    const City2* c = onFile.city("Fieldton");
    ASSERT_NE(c, nullptr);
    // The position is kept as one text, x and y joined by an asterisk, and is unchanged by the
    // update.
    EXPECT_EQ(text(c->pos), "560*280");
    EXPECT_EQ(c->stateno, FLORIDA);
    EXPECT_EQ(c->butcolor, 1);
    // Fourteen digits typed, eleven kept. In the same way the county keeps 19 of 30 characters and
    // the second college 25 of 40.
    EXPECT_EQ(text(c->population), "98765432109");
    EXPECT_EQ(text(c->county), std::string(19, 'k'));
    EXPECT_EQ(text(c->location), "Line one\r\nLine two");
    EXPECT_EQ(text(c->industry4), "");
    EXPECT_EQ(text(c->college2), std::string(25, 'v'));
    // The dialog's texts read above do not include this field, so the save has to carry it over
    // from the record.
    EXPECT_EQ(text(c->userinfo), "Notes");
    EXPECT_EQ(onFile.city("Renamed"), nullptr);
    EXPECT_EQ(text(onFile.city("Keepton")->population), "1,234");
}

// A city left of x 300 moves the dialog's frame to (320, 24); one at x 300 leaves it in place. A colour
// on file outside 0..5 is shown, and stored again, as Red.
TEST(UpdateCity, MovesRightForACityLeftOfX300AndTakesAColourOutsideTheSixAsRed) {
    RunOptions options;
    // 299 and 300 are the two sides of the boundary, and 9 lies outside the range of colours.
    options.extraCities = {fullCity("Westerly", 299, 180, 9), fullCity("Easterly", 300, 190, 9)};
    std::vector<POINT> frames;
    std::vector<int> chooserShown;
    runOrbis(options, [&](Driver& run) {
        for (const char* name : {"Westerly", "Easterly"}) {
            pickCity(name);
            run.onDialog(240, [&](automation::Dialog& w) {
                frames.push_back(framePosition(w.hwnd()));
                // Registered from within the city dialog's handler, before 255 is clicked to open
                // the chooser.
                run.onDialog(300, [&](automation::Dialog& c) {
                    // The ids 301 to 306 stand for the colours 0 to 5. Every checked button is
                    // recorded, so the expected {0, 0} means exactly one checked button, the
                    // first, for each city.
                    for (int id = 301; id <= 306; ++id)
                        if (c.checked(id))
                            chooserShown.push_back(id - 301);
                    c.click(307);
                });
                w.click(255);
                // Lets the chooser finish before the city is saved.
                w.settle();
                w.click(254);
            });
            SETUPCITYUPDATE(run.main());
            // The city came with 9, so 0 in memory shows that the replacement colour was stored
            // and not just displayed.
            EXPECT_EQ(CCLR[cityIndex(name)], 0);
        }
    });
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].x, 320);
    EXPECT_EQ(frames[0].y, 24);
    EXPECT_LT(frames[1].x, 100);
    EXPECT_EQ(chooserShown, (std::vector<int>{0, 0}));
    EXPECT_EQ(readDatabase(dataDirectory()).city("Westerly")->butcolor, 0);
}
