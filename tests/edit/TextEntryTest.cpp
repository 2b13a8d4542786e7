// SPDX-License-Identifier: GPL-3.0-or-later
// 5,000 hostile characters entering the fields of the editing dialogs by every way a person has
// (typed, Ctrl+V, the context menu's Paste, a middle click, a drop, an input method): each field
// shows them composed and cut at its stored length (and a one-line field at its width), and what is
// on file after Save is exactly what the field showed.
#include "tests/edit/EditHelpers.h"

#include "tests/support/EntryWays.h"

#include <gtest/gtest.h>

#include <map>

using namespace edittest;
using namespace entrytest;

namespace {

constexpr int IDNOTES = 321, IDSAVENOTES = 322;

QString offerFor(Way way) { return QString::fromLatin1(wayName(way)) + u' ' + hostileText(); }

// Enters the way's offer into the emptied field and checks what it shows; gives that as the program
// stores it.
std::string enterInto(Way way, automation::Dialog& dialog, int id, int bytes, bool multiLine) {
    SCOPED_TRACE(id);
    QWidget* edit = dialog.widget(id);
    EXPECT_NE(edit, nullptr);
    if (edit == nullptr)
        return {};
    SetDlgItemText(dialog.hwnd(), id, ""); // an Update dialog shows the field's text on file
    enterBy(way, edit, offerFor(way));
    dialog.settle();
    const QString expected =
        expectedResult(way, QString(), offerFor(way), {bytes, multiLine, qobject_cast<QLineEdit*>(edit)});
    EXPECT_EQ(shownText(edit).toStdString(), expected.toStdString());
    EXPECT_EQ(dialog.text(id), storedForm(expected));
    return storedForm(expected);
}

struct CityFields {
    std::string name, population, location, notes;
};

} // namespace

TEST(TextEntry, EveryWayIntoAddCityAndItsNotesStoresWhatTheFieldsShowed) {
    std::map<Way, CityFields> shown;
    runOrbis({}, [&](Driver& run) {
        int x = 560;
        for (Way way : allWays()) {
            SCOPED_TRACE(wayName(way));
            CityFields& f = shown[way];
            run.command(IDM_ADDCITY);
            run.clickInto(x, emptyRowAt(x, 260), 220, [&](automation::Dialog& w) {
                f.name = enterInto(way, w, 221, 19, false);
                w.setText(222, "New York");
                f.population = enterInto(way, w, 223, 11, false);
                f.location = enterInto(way, w, 226, 85, true);
                run.onDialog(320, [&](automation::Dialog& e) {
                    f.notes = enterInto(way, e, IDNOTES, 599, true);
                    e.click(IDSAVENOTES);
                });
                w.click(236);
                w.settle();
                w.click(234);
            });
            x += 10;
        }
    });
    const OnFile onFile = readDatabase(dataDirectory());
    for (const auto& [way, f] : shown) {
        SCOPED_TRACE(wayName(way));
        const City2* city = onFile.city(f.name);
        ASSERT_NE(city, nullptr);
        EXPECT_EQ(text(city->population), f.population);
        EXPECT_EQ(text(city->location), f.location);
        EXPECT_EQ(text(city->userinfo), f.notes);
        EXPECT_GE(f.notes.size(), 598u); // filled to the limit (a line break takes two bytes)
    }
}

// Update State's fields by every way, and Add State's.
TEST(TextEntry, EveryWayIntoTheStateDialogsStoresWhatTheFieldsShowed) {
    struct StateFields {
        std::string name, nickname, motto;
    };
    std::map<Way, StateFields> updated;
    StateFields added;
    RunOptions options;
    options.dropStates = {50}; // room for one more state
    runOrbis(options, [&](Driver& run) {
        std::int16_t stateno = 1;
        for (Way way : allWays()) {
            SCOPED_TRACE(wayName(way));
            StateFields& f = updated[way];
            pickState(stateno++);
            f.name = T_STATE.state;
            run.onDialog(140, [&](automation::Dialog& w) {
                f.nickname = enterInto(way, w, 142, 20, false);
                f.motto = enterInto(way, w, 149, 44, true);
                w.click(154);
            });
            SETUPSTATEUPD(run.main());
        }
        auto seen = run.onDialog(120, [&](automation::Dialog& w) {
            added.name = enterInto(Way::Drop, w, 121, 20, false);
            added.motto = enterInto(Way::InputMethod, w, 129, 44, true);
            w.setText(125, "Newcap");
            w.click(134);
        });
        PostMessage(run.main(), WM_COMMAND, IDM_ADDSTATE, 0);
        run.waitUntil([&] { return *seen; });
        run.settle();
    });
    const OnFile onFile = readDatabase(dataDirectory());
    for (const auto& [way, f] : updated) {
        SCOPED_TRACE(wayName(way));
        const State2* state = onFile.state(f.name);
        ASSERT_NE(state, nullptr);
        EXPECT_EQ(text(state->nickname), f.nickname);
        EXPECT_EQ(text(state->motto), f.motto);
    }
    const State2* state = onFile.state(added.name);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(text(state->motto), added.motto);
}
