// SPDX-License-Identifier: GPL-3.0-or-later
// The editing dialogs' templates as their procedures use them: caption, place, size and font of each,
// and every control with its kind, text, place and options. No template has a default button or a
// system menu.
#include "tests/shell/Harness.h"

#include "platform/gui/DialogTemplate.h"
#include "tests/support/DialogFiles.h"
#include "tests/edit/EditHelpers.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using platform::gui::ControlKind;
using platform::gui::DialogTemplate;

namespace {

// Checks the dialogs twice over, as templates and as open windows. The first two tests parse
// edit.dlg and walk the tables of expected values, looking up each dialog by number and each
// control by id. The last test runs the program, opens the dialogs one after another and asks
// their controls for their font. A control that changes in the template needs its row here changed
// too.
struct Frame {
    int number;
    const char* caption;
    int x, y, cx, cy;
};

const Frame FRAMES[] = {
    {120, "Add State", 4, 1, 166, 218},
    {140, "Update State", 4, 1, 166, 218},
    {220, "Add City", 4, 1, 150, 224},
    {240, "Update City", 4, 1, 150, 224},
    {300, "City Button Color", 4, 112, 100, 102},
    {320, "User Info", 4, 1, 144, 190},
};

// The pair of dialog and id finds the control. A control without a row is not compared, so a new
// one needs its own row to be covered.
struct Row {
    int dialog, id;
    ControlKind kind;
    const char* text;
    int x, y, cx, cy;
    unsigned options; // those that matter here: border, sort, keep selection
};

using enum ControlKind;
// These bits serve both as the expected values in the rows and, joined, as the mask applied to the
// template's options.
constexpr unsigned B = platform::gui::OptBorder, S = platform::gui::OptSort,
                   K = platform::gui::OptKeepSelection;

const Row ROWS[] = {
    {120, 121, Edit, "", 60, 2, 96, 12, B},
    {120, 125, Edit, "", 60, 50, 90, 12, B},
    {120, 129, MultiEdit, "", 60, 98, 72, 30, B},
    {120, 130, Edit, "", 12, 142, 96, 12, B},
    {120, 133, Edit, "", 12, 178, 96, 12, B},
    {120, 134, Button, "&Save", 10, 198, 34, 12, 0},
    {120, 135, Button, "&Cancel", 120, 198, 34, 12, 0},
    {140, 141, Label, "", 60, 2, 96, 12, 0},
    {140, 142, Edit, "", 60, 14, 96, 12, B},
    {140, 145, Label, "", 60, 52, 96, 12, 0},
    {140, 149, MultiEdit, "", 60, 98, 72, 30, B},
    {140, 150, Edit, "", 12, 142, 90, 12, B},
    {140, 154, Button, "&Save", 10, 198, 34, 12, 0},
    {140, 155, Button, "&Cancel", 120, 198, 34, 12, 0},
    {220, 221, Edit, "", 46, 2, 96, 12, B},
    {220, 222, DropDown, "", 46, 14, 96, 72, S},
    {220, 223, Edit, "", 46, 26, 60, 12, B},
    {220, 225, Edit, "", 46, 50, 42, 12, B},
    {220, 226, MultiEdit, "", 12, 72, 130, 30, 0},
    {220, 230, Edit, "", 12, 160, 90, 12, B},
    {220, 232, Edit, "", 12, 204, 124, 12, B},
    {220, 233, Button, "&Cancel", 114, 158, 34, 12, 0},
    {220, 234, Button, "&Save", 114, 144, 34, 12, 0},
    {220, 235, Button, "&Button...", 114, 116, 34, 12, 0},
    {220, 236, Button, "&User...", 114, 130, 34, 12, 0},
    {240, 241, Label, "", 46, 2, 96, 12, 0},
    {240, 242, Label, "", 46, 14, 96, 12, 0},
    {240, 246, MultiEdit, "", 12, 72, 130, 30, 0},
    {240, 252, Edit, "", 12, 204, 124, 12, B},
    {240, 253, Button, "&Cancel", 114, 158, 34, 12, 0},
    {240, 254, Button, "&Save", 114, 144, 34, 12, 0},
    {240, 255, Button, "&Button...", 114, 116, 34, 12, 0},
    {240, 256, Button, "&User...", 114, 130, 34, 12, 0},
    {300, 301, Radio, "Red", 9, 2, 72, 13, 0},
    {300, 302, Radio, "Blue", 9, 16, 72, 13, 0},
    {300, 303, Radio, "Purple", 9, 30, 72, 13, 0},
    {300, 304, Radio, "Light Blue", 9, 44, 72, 13, 0},
    {300, 305, Radio, "Yellow", 9, 58, 72, 13, 0},
    {300, 306, Radio, "Gray", 9, 72, 72, 13, 0},
    {300, 307, Button, "&Save", 9, 88, 34, 12, 0},
    {300, 308, Button, "&Cancel", 50, 88, 34, 12, 0},
    {320, 321, MultiEdit, "", 4, 4, 138, 160, K},
    {320, 322, Button, "&Save", 9, 174, 34, 12, 0},
    {320, 323, Button, "&Cancel", 50, 174, 34, 12, 0},
};

} // namespace

TEST(EditTemplates, HaveTheirFramesAndNoDefaultButton) {
    const auto all = orbistest::readDialogFiles({"resources/dialogs/edit.dlg"});
    for (const Frame& f : FRAMES) {
        SCOPED_TRACE(f.number);
        const DialogTemplate* d = orbistest::findDialog(all, f.number);
        // Ends the test at a missing dialog, since the lines below go through the pointer; the
        // EXPECT checks let the remaining ones run on.
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->caption, f.caption);
        EXPECT_EQ(d->x, f.x);
        EXPECT_EQ(d->y, f.y);
        EXPECT_EQ(d->cx, f.cx);
        EXPECT_EQ(d->cy, f.cy);
        EXPECT_FALSE(d->font.system);
        EXPECT_EQ(d->font.face, "Helv");
        EXPECT_EQ(d->font.points, 8);
        EXPECT_FALSE(d->sysMenu);
        for (const auto& c : d->controls)
            EXPECT_NE(c.kind, DefButton) << c.id;
    }
}

TEST(EditTemplates, HoldEveryControlTheirProceduresUse) {
    const auto all = orbistest::readDialogFiles({"resources/dialogs/edit.dlg"});
    for (const Row& r : ROWS) {
        SCOPED_TRACE("dialog " + std::to_string(r.dialog) + " control " + std::to_string(r.id));
        const DialogTemplate* d = orbistest::findDialog(all, r.dialog);
        ASSERT_NE(d, nullptr);
        const auto* c = d->control(r.id);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->kind, r.kind);
        EXPECT_EQ(c->text, r.text);
        EXPECT_EQ(c->x, r.x);
        EXPECT_EQ(c->y, r.y);
        EXPECT_EQ(c->cx, r.cx);
        EXPECT_EQ(c->cy, r.cy);
        // Other option bits are masked out. Within the mask the match is exact: control 321
        // expects K alone, so a border added to it would fail.
        EXPECT_EQ(c->options & (B | S | K), r.options);
    }
    // The fields of each Update dialog are those of its Add dialog, 20 further on.
    for (int add : {120, 220}) {
        // Dialog 120 is paired with 140 and 220 with 240.
        const DialogTemplate* a = orbistest::findDialog(all, add);
        const DialogTemplate* u = orbistest::findDialog(all, add + 20);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(u, nullptr);
        for (const auto& c : a->controls) {
            // Ids of 0 or less are skipped, as they name no field. The others are looked up 20
            // higher, 121 as 141 and 236 as 256. The check goes one way: a control found only in
            // the Update dialog is not reported.
            if (c.id > 0) {
                EXPECT_NE(u->control(c.id + 20), nullptr) << c.id;
            }
        }
    }
}

// The fields of the editing dialogs take the small fixed font when the dialogs open.
TEST(EditDialogs, GiveTheirFieldsTheSmallFixedFont) {
    using namespace edittest;
    // The ids from first through last are checked, both included; close is the button clicked
    // afterwards.
    struct Range {
        int dialog, first, last, close;
    };
    std::vector<std::pair<int, int>> plain; // (dialog, control) without the font
    RunOptions options;
    options.dropStates = {50}; // room for Add State
    runOrbis(options, [&](Driver& run) {
        // A std::function with its type spelled out, because the body calls check again for the
        // nested dialog, which a lambda held in an auto variable could not do.
        std::function<std::function<void(automation::Dialog&)>(Range)> check = [&](Range r) {
            // The range is copied, since the parameter is gone by the time the dialog opens; the
            // rest is held by reference and must outlive the handler.
            return [&, r](automation::Dialog& w) {
                for (int id = r.first; id <= r.last; ++id) {
                    // Ids that belong to no control are passed over, so a range may have gaps.
                    if (GetDlgItem(w.hwnd(), id) != 0 &&
                        static_cast<HFONT>(SendDlgItemMessage(w.hwnd(), id, WM_GETFONT, 0, 0)) != HNEWSFONT)
                        plain.emplace_back(r.dialog, id);
                }
                // User Info opens from within Add City through button 236. Its handler is set
                // before the click, and Add City is closed only after that.
                if (r.dialog == 220) {
                    run.onDialog(320, check({320, 321, 321, 323}));
                    w.click(236);
                    w.settle();
                }
                // In each range passed here this is a Cancel button, so the dialogs close without
                // saving.
                w.click(r.close);
            };
        };
        // A control that was given no font answers WM_GETFONT with 0, so a font handle of 0 would
        // let the comparison pass for nothing.
        ASSERT_NE(HNEWSFONT, 0);
        run.command(IDM_ADDCITY);
        run.clickInto(600, emptyRowAt(600, 300), 220, check({220, 221, 232, 233}));
        // Update City works on the picked city, so the pick comes before SETUPCITYUPDATE; likewise
        // pickState comes before SETUPSTATEUPD.
        pickCity(CITYNAME[0]);
        run.onDialog(240, check({240, 241, 252, 253}));
        SETUPCITYUPDATE(run.main());
        pickState(10);
        run.onDialog(140, check({140, 141, 153, 155}));
        SETUPSTATEUPD(run.main());
        auto seen = run.onDialog(120, check({120, 121, 133, 135}));
        // PostMessage returns before the dialog has opened, so the wait on seen keeps the run
        // going until its handler has been reached.
        PostMessage(run.main(), WM_COMMAND, IDM_ADDSTATE, 0);
        run.waitUntil([&] { return *seen; });
    });
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(plain.empty()) << plain.size() << " controls, the first " << plain.front().first << "/"
                               << plain.front().second;
    EXPECT_TRUE(automation::problems().empty()) << automation::problems().front();
}
