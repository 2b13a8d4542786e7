// SPDX-License-Identifier: GPL-3.0-or-later
// Every change is on file the moment its dialog is saved: a city added, a city updated and a city
// deleted are all there at the next start after the database server was killed outright.
#include "tests/edit/EditHelpers.h"

#include <gtest/gtest.h>

using namespace edittest;

TEST(Durability, ChangesSavedInTheirDialogsSurviveTheServerBeingKilled) {
    RunOptions options;
    // The markers cannot overlap: by the hit test in anyMarkerHit they span x 560 to 566 and 575
    // to 581.
    options.extraCities = {makeCity("Keeper", 560, 300, 8, 1), makeCity("Goner", 575, 300, 8)};
    int y = 0;
    std::string dir;
    runOrbis(options, [&](Driver& run) {
        dir = dataDirectory();
        y = emptyRowAt(600, 250);
        run.command(IDM_ADDCITY);
        // The handler for dialog 320 has to be in place before dialog 220 opens, because button
        // 236 opens it from inside that dialog.
        run.onDialog(320, [](automation::Dialog& e) {
            e.setText(321, "Kept notes");
            e.click(322);
        });
        run.clickInto(600, y, 220, [](automation::Dialog& w) {
            w.setText(221, "Survivor");
            w.setText(222, "Maine");
            w.click(236);
            w.settle();
            w.click(234);
        });
        pickCity("Keeper");
        run.onDialog(240, [](automation::Dialog& w) {
            w.setText(243, "777");
            w.click(254);
        });
        SETUPCITYUPDATE(run.main());
        pickCity("Goner");
        CITYDELETE(run.main());
        // SIGKILL leaves the server no chance to write anything more, so what the second run finds
        // was on file by now. The signal is only sent here, hence the wait for the process to go.
        ASSERT_EQ(killServer(), 1);
        ASSERT_TRUE(run.waitUntil([] { return !serverRunning(); }));
    });

    RunOptions again;
    again.dataDir = dir;
    std::string notes, population;
    bool goneStill = false;
    int survivor = -1;
    runOrbis(again, [&](Driver&) {
        survivor = cityIndex("Survivor");
        // Stops before an index of -1 reaches the tables.
        ASSERT_GE(survivor, 0);
        EXPECT_EQ(XPOS[survivor], 600);
        EXPECT_EQ(YPOS[survivor], y);
        EXPECT_EQ(STATENO[survivor], 8);
        pickCity("Survivor");
        notes = text(T_CITY.userinfo);
        pickCity("Keeper");
        population = text(T_CITY.population);
        // Looked up with cityIndex, since pickCity throws when the name is missing.
        goneStill = cityIndex("Goner") < 0;
    });
    EXPECT_EQ(notes, "Kept notes");
    EXPECT_EQ(population, "777");
    EXPECT_TRUE(goneStill);
}
