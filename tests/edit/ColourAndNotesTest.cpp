// SPDX-License-Identifier: GPL-3.0-or-later
// The colour chooser and the notes editor, from the city dialogs and from Button Color: what they open
// on, Cancel, the window manager's close and Save, Escape, the labels' colours, and the notes kept in
// the record.
#include "tests/edit/EditHelpers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>

using namespace edittest;

namespace {

constexpr int IDRED = 301, IDBLUE = 302, IDPURPLE = 303, IDLIGHTBLUE = 304, IDYELLOW = 305, IDGRAY = 306,
              IDSAVECOLOUR = 307, IDCANCELCOLOUR = 308;
constexpr int IDNOTES = 321, IDSAVENOTES = 322, IDCANCELNOTES = 323;
constexpr std::int16_t NEWYORK = 32;

int checkedColour(automation::Dialog& chooser) {
    int found = -1;
    for (int id = IDRED; id <= IDGRAY; ++id)
        if (chooser.checked(id))
            found = found == -1 ? id - IDRED : -2; // more than one checked
    return found;
}

int distance(COLORREF a, COLORREF b) {
    return std::abs(GetRValue(a) - GetRValue(b)) + std::abs(GetGValue(a) - GetGValue(b)) +
           std::abs(GetBValue(a) - GetBValue(b));
}

// The label is drawn on white, and some of its text pixels are nearer to its colour than to any other
// of the six.
bool labelledIn(QWidget* radio, int index) {
    if (radio == nullptr)
        return false;
    const QImage image = radio->grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (at(image, image.width() - 1, 0) != RGB(255, 255, 255))
        return false;
    for (int y = 0; y < image.height(); ++y)
        for (int x = image.width() / 5; x < image.width(); ++x) {
            const COLORREF c = at(image, x, y);
            if (distance(c, RGB(255, 255, 255)) < 100)
                continue;
            int nearest = 0;
            for (int k = 1; k < 6; ++k)
                if (distance(c, BUTTEXTCOLOR[k]) < distance(c, BUTTEXTCOLOR[nearest]))
                    nearest = k;
            if (nearest == index)
                return true;
        }
    return false;
}

RunOptions withCity(City2 city, std::optional<std::string> ini = {}) {
    RunOptions options;
    options.extraCities.push_back(city);
    options.ini = std::move(ini);
    return options;
}

void addCityAt(Driver& run, int x, const std::string& name,
               const std::function<void(automation::Dialog&)>& more) {
    run.command(IDM_ADDCITY);
    run.clickInto(x, emptyRowAt(x, 260), 220, [&](automation::Dialog& w) {
        w.setText(221, name);
        w.setText(222, "New York");
        more(w);
        w.click(234);
    });
}

} // namespace

TEST(ColourChooser, FromUpdateCityCancelAndCloseKeepItSaveTakesTheLastClicked) {
    struct Seen {
        int checked;
        int colourAfterClick;
    };
    std::vector<Seen> seen;
    bool labels = true, escapeLeftOpen = false, drawnAtOnce = false;
    runOrbis(withCity(makeCity("Bluebell", 600, 250, NEWYORK, 3)), [&](Driver& run) {
        const int city = pickCity("Bluebell");
        run.onDialog(240, [&](automation::Dialog& w) {
            // Light Blue shown; Gray clicked, then Cancel.
            run.onDialog(300, [&](automation::Dialog& c) {
                for (int id = IDRED; id <= IDGRAY; ++id)
                    labels = labels && labelledIn(c.widget(id), id - IDRED);
                seen.push_back({checkedColour(c), BUTCOLOR});
                c.click(IDGRAY);
                c.settle();
                seen.push_back({checkedColour(c), BUTCOLOR});
                c.pressEscape();
                c.settle();
                escapeLeftOpen = c.isOpen();
                c.click(IDCANCELCOLOUR);
            });
            w.click(255);
            w.settle();
            seen.push_back({-1, BUTCOLOR});
            // Gray clicked, then the window manager's close.
            run.onDialog(300, [&](automation::Dialog& c) {
                seen.push_back({checkedColour(c), BUTCOLOR});
                c.click(IDGRAY);
                c.settle();
                c.closeWindow();
            });
            w.click(255);
            w.settle();
            seen.push_back({-1, BUTCOLOR});
            // Blue, then Purple, then Save.
            run.onDialog(300, [&](automation::Dialog& c) {
                c.click(IDBLUE);
                c.click(IDPURPLE);
                c.settle();
                seen.push_back({checkedColour(c), BUTCOLOR});
                c.click(IDSAVECOLOUR);
            });
            w.click(255);
            w.settle();
            seen.push_back({-1, BUTCOLOR});
            // The saved colour is shown when the chooser opens again in the same dialog.
            run.onDialog(300, [&](automation::Dialog& c) {
                seen.push_back({checkedColour(c), BUTCOLOR});
                c.click(IDCANCELCOLOUR);
            });
            w.click(255);
            w.settle();
            w.click(254);
        });
        SETUPCITYUPDATE(run.main());
        EXPECT_EQ(CCLR[city], 2);
        drawnAtOnce = showsPicture(run.surface(), 600, 250, picture("citypurp"));
    });
    // (the colour checked, BUTCOLOR): at each opening or click, and after each close (-1: not looked at)
    const std::vector<std::pair<int, int>> expected = {{3, 3},  {5, 5}, {-1, 3}, {3, 3},
                                                       {-1, 3}, {2, 2}, {-1, 2}, {2, 2}};
    ASSERT_EQ(seen.size(), expected.size());
    for (std::size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(i);
        if (expected[i].first != -1) {
            EXPECT_EQ(seen[i].checked, expected[i].first);
        }
        EXPECT_EQ(seen[i].colourAfterClick, expected[i].second);
    }
    EXPECT_TRUE(labels);
    EXPECT_TRUE(escapeLeftOpen);
    EXPECT_TRUE(drawnAtOnce);
    EXPECT_EQ(readDatabase(dataDirectory()).city("Bluebell")->butcolor, 2);
    EXPECT_TRUE(automation::problems().empty()) << automation::problems().front();
}

// Only the first "Button..." of an Add City dialog starts at the default colour; a later one starts
// at the colour saved there, which Cancel keeps.
TEST(ColourChooser, FromAddCityStartsAtTheDefaultThenAtTheColourSavedThere) {
    std::vector<int> shown;
    int colour = -1, defaultColour = -1;
    runOrbis(withCity(makeCity("Unused", 40, 60, NEWYORK), "[Orbis]\nDEFAULT BUTTON=Blue\n"),
             [&](Driver& run) {
                 BUTCOLOR = 5; // as the last Update City dialog might leave it
                 addCityAt(run, 585, "Shoreham", [&](automation::Dialog& w) {
                     const int picks[] = {IDYELLOW, IDGRAY, IDRED};
                     const int closes[] = {IDSAVECOLOUR, IDCANCELCOLOUR, IDCANCELCOLOUR};
                     for (int i = 0; i < 3; ++i) {
                         run.onDialog(300, [&, i](automation::Dialog& c) {
                             shown.push_back(checkedColour(c));
                             c.click(picks[i]);
                             c.click(closes[i]);
                         });
                         w.click(235);
                         w.settle();
                     }
                 });
                 colour = CCLR[cityIndex("Shoreham")];
                 defaultColour = DEFBUTCOLOR;
             });
    EXPECT_EQ(shown, (std::vector<int>{1, 4, 4}));
    EXPECT_EQ(colour, 4);
    EXPECT_EQ(defaultColour, 1);
}

// A city added without "Button..." takes the default colour, whatever BUTCOLOR held before the
// dialog opened: Red at start-up, or the colour of the city last shown in Update City.
TEST(AddCity, ANewCityTakesTheDefaultColourWithoutButton) {
    const struct {
        const char* what;
        std::optional<std::string> ini;
        std::function<void(Driver&)> before;
        int expected;
    } cases[] = {
        {"after start-up with the default Yellow", "[Orbis]\nDEFAULT BUTTON=Yellow\n", [](Driver&) {}, 4},
        {"after Update City on a Gray city, cancelled", std::nullopt,
         [](Driver& run) {
             pickCity("Grayton");
             run.onDialog(240, [](automation::Dialog& w) { w.click(253); });
             SETUPCITYUPDATE(run.main());
         },
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int colour = -1;
        runOrbis(withCity(makeCity("Grayton", 40, 60, NEWYORK, 5), c.ini), [&](Driver& run) {
            c.before(run);
            addCityAt(run, 585, "Newhue", [](automation::Dialog&) {});
            colour = CCLR[cityIndex("Newhue")];
        });
        EXPECT_EQ(colour, c.expected);
        const OnFile onFile = readDatabase(dataDirectory());
        ASSERT_NE(onFile.city("Newhue"), nullptr);
        EXPECT_EQ(onFile.city("Newhue")->butcolor, c.expected);
    }
}

TEST(ButtonColor, OpensOnTheDefaultColourAndOnlySaveChangesIt) {
    std::vector<int> shown, defaults;
    RunOptions options;
    options.ini = "[Orbis]\nDEFAULT BUTTON=Blue\n";
    runOrbis(options, [&](Driver& run) {
        BUTCOLOR = 4; // as the last city dialog might leave it
        run.commandInto(IDM_BUTTONCOLOR, 300, [&](automation::Dialog& c) {
            shown.push_back(checkedColour(c));
            c.click(IDGRAY);
            c.click(IDCANCELCOLOUR);
        });
        defaults.push_back(DEFBUTCOLOR);
        run.commandInto(IDM_BUTTONCOLOR, 300, [&](automation::Dialog& c) {
            shown.push_back(checkedColour(c));
            c.click(IDGRAY);
            c.closeWindow();
        });
        defaults.push_back(DEFBUTCOLOR);
        run.commandInto(IDM_BUTTONCOLOR, 300, [&](automation::Dialog& c) {
            shown.push_back(checkedColour(c));
            c.click(IDYELLOW);
            c.click(IDSAVECOLOUR);
        });
        defaults.push_back(DEFBUTCOLOR);
        run.command(IDM_SAVESETTINGS);
    });
    EXPECT_EQ(shown, (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(defaults, (std::vector<int>{1, 1, 4}));
    EXPECT_EQ(readConfigFile("orbis.ini"), "[Orbis]\nDEFAULT BUTTON=Yellow\nUSER INFO=No\nSTATE INFO=No\n");
}

// The editor of a new city starts empty; an edit saved there is what it shows when opened again, and
// Cancel keeps it; line breaks are stored as CR LF, the text cut at 599 characters; a city added
// without the editor has empty notes.
TEST(NotesEditor, InAddCityStartsEmptyKeepsWhatItSavedAndIsCutAt599) {
    std::vector<std::string> shown;
    bool escapeLeftOpen = false;
    runOrbis({}, [&](Driver& run) {
        addCityAt(run, 585, "Notesville", [&](automation::Dialog& w) {
            run.onDialog(320, [&](automation::Dialog& e) {
                shown.push_back(e.text(IDNOTES));
                e.setText(IDNOTES, "First line\nSecond line");
                e.click(IDSAVENOTES);
            });
            w.click(236);
            w.settle();
            run.onDialog(320, [&](automation::Dialog& e) {
                shown.push_back(e.text(IDNOTES));
                e.setText(IDNOTES, "Dropped");
                e.click(IDCANCELNOTES);
            });
            w.click(236);
            w.settle();
            run.onDialog(320, [&](automation::Dialog& e) {
                shown.push_back(e.text(IDNOTES));
                e.pressEscape();
                e.settle();
                escapeLeftOpen = e.isOpen();
                e.click(IDSAVENOTES);
            });
            w.click(236);
            w.settle();
        });
        addCityAt(run, 595, "Longnotes", [&](automation::Dialog& w) {
            run.onDialog(320, [&](automation::Dialog& e) {
                shown.push_back(e.text(IDNOTES));
                e.setText(IDNOTES, std::string(650, 'n'));
                e.click(IDSAVENOTES);
            });
            w.click(236);
            w.settle();
        });
        addCityAt(run, 605, "Nonotes", [](automation::Dialog&) {});
    });
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0], "");
    EXPECT_EQ(shown[1], "First line\r\nSecond line");
    EXPECT_EQ(shown[2], "First line\r\nSecond line");
    EXPECT_EQ(shown[3], "");
    EXPECT_TRUE(escapeLeftOpen);
    const OnFile onFile = readDatabase(dataDirectory());
    EXPECT_EQ(text(onFile.city("Notesville")->userinfo), "First line\r\nSecond line");
    EXPECT_EQ(text(onFile.city("Longnotes")->userinfo), std::string(599, 'n'));
    EXPECT_EQ(text(onFile.city("Nonotes")->userinfo), "");
}

// Update City keeps the stored notes unless the editor's Save replaced them and the city was saved;
// the editor opened again shows what it saved; an empty text stores empty notes.
TEST(NotesEditor, InUpdateCityStartsWithTheStoredNotes) {
    RunOptions options;
    for (const char* name : {"Keepnotes", "Editnotes", "Dropnotes", "Clearnotes"}) {
        City2 city = makeCity(name, 20 + 20 * static_cast<int>(options.extraCities.size()), 140, NEWYORK);
        std::strcpy(city.userinfo, "Line 1\r\nLine 2");
        options.extraCities.push_back(city);
    }
    std::vector<std::string> shown;
    runOrbis(options, [&](Driver& run) {
        auto update = [&](const char* name, const std::function<void(automation::Dialog&)>& act) {
            pickCity(name);
            run.onDialog(240, act);
            SETUPCITYUPDATE(run.main());
        };
        auto edit = [&](automation::Dialog& w, const std::string& notes, int close) {
            run.onDialog(320, [&, notes, close](automation::Dialog& e) {
                shown.push_back(e.text(IDNOTES));
                if (!notes.empty() || close == IDSAVENOTES)
                    e.setText(IDNOTES, notes);
                e.click(close);
            });
            w.click(256);
            w.settle();
        };
        update("Keepnotes", [](automation::Dialog& w) {
            w.setText(243, "42");
            w.click(254);
        });
        update("Editnotes", [&](automation::Dialog& w) {
            edit(w, "New\nnotes", IDSAVENOTES);
            edit(w, "Not kept", IDCANCELNOTES);
            w.click(254);
        });
        update("Dropnotes", [&](automation::Dialog& w) {
            edit(w, "Never stored", IDSAVENOTES);
            w.click(253);
        });
        update("Clearnotes", [&](automation::Dialog& w) {
            edit(w, "", IDSAVENOTES);
            w.click(254);
        });
    });
    EXPECT_EQ(shown, (std::vector<std::string>{"Line 1\r\nLine 2", "New\r\nnotes", "Line 1\r\nLine 2",
                                               "Line 1\r\nLine 2"}));
    const OnFile onFile = readDatabase(dataDirectory());
    EXPECT_EQ(text(onFile.city("Keepnotes")->userinfo), "Line 1\r\nLine 2");
    EXPECT_EQ(text(onFile.city("Keepnotes")->population), "42");
    EXPECT_EQ(text(onFile.city("Editnotes")->userinfo), "New\r\nnotes");
    EXPECT_EQ(text(onFile.city("Dropnotes")->userinfo), "Line 1\r\nLine 2");
    EXPECT_EQ(text(onFile.city("Clearnotes")->userinfo), "");
}
