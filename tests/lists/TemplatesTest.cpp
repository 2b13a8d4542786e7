// SPDX-License-Identifier: GPL-3.0-or-later
// The templates of the lists and the inquiry, read by the platform's own template reader: their frames
// and every control that their dialog procedures touch, with its kind and options.
#include "platform/gui/DialogTemplate.h"
#include "tests/support/DialogFiles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace platform::gui;

namespace {

} // namespace

// The file is parsed once and each expected frame is looked up in the result by its number. A
// template that the table does not name is not looked at, so a new dialog needs its own row here.
TEST(ListTemplates, HaveTheirFramesInTheSystemFontWithoutASystemMenu) {
    struct Frame {
        int number;
        const char* caption;
        int x, y, cx, cy;
    };
    const auto all = orbistest::readDialogFiles({"resources/dialogs/lists.dlg"});
    // The empty caption of 350 is deliberate: the range window gets its title at run time, for
    // instance "Population Range" after the population choice.
    for (const Frame& f :
         {Frame{740, "Locate City", 96, 50, 124, 110}, Frame{750, "Locate State", 116, 50, 90, 110},
          Frame{340, "Inquire City", 6, 37, 82, 67}, Frame{350, "", 10, 35, 110, 64}}) {
        SCOPED_TRACE(f.number);
        const DialogTemplate* d = orbistest::findDialog(all, f.number);
        // Fatal, because d is dereferenced below; a missing template therefore ends the whole test
        // and the frames after it go unchecked.
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->caption, f.caption);
        // Compared as one vector, so that a failure prints position and size together.
        EXPECT_EQ(std::vector<int>({d->x, d->y, d->cx, d->cy}), std::vector<int>({f.x, f.y, f.cx, f.cy}));
        EXPECT_TRUE(d->font.system);
        EXPECT_FALSE(d->sysMenu);
        // No default button: Enter in a list is its choice, and the inquiry windows ignore it.
        for (const ControlTemplate& c : d->controls)
            EXPECT_NE(c.kind, ControlKind::DefButton) << c.id;
    }
}

// The check runs one way, from the rows to the templates: a control that has no row passes
// unnoticed.
TEST(ListTemplates, HoldEveryControlTheirProceduresUse) {
    struct Row {
        int dialog, id;
        ControlKind kind;
        const char* text;
        // A minimum, not the exact set; 0 demands nothing.
        unsigned options; // options that must be set
    };
    const unsigned pickList = OptSort | OptNotify | OptVScroll | OptBorder | OptTabStop;
    // The empty texts of 351 to 353 are what the template holds; the running window fills them
    // with numbers.
    const Row rows[] = {
        {740, 741, ControlKind::List, "", pickList},
        {740, 742, ControlKind::Button, "Cancel", OptTabStop},
        {750, 751, ControlKind::List, "", pickList},
        {750, 752, ControlKind::Button, "Cancel", OptTabStop},
        {340, 341, ControlKind::Radio, "Cities in State", 0},
        {340, 342, ControlKind::Radio, "Population", 0},
        {340, 343, ControlKind::Radio, "Age of City", 0},
        {340, 345, ControlKind::Button, "Okay", 0},
        {340, 346, ControlKind::Button, "Cancel", 0},
        {350, 351, ControlKind::Label, "", OptBorder},
        {350, 352, ControlKind::Label, "", OptBorder},
        {350, 353, ControlKind::Edit, "", OptBorder},
        {350, 354, ControlKind::Arrows, "", OptTabStop},
        {350, 355, ControlKind::Arrows, "", OptTabStop},
        {350, 357, ControlKind::Button, "Okay", 0},
        {350, 358, ControlKind::Button, "Cancel", 0},
    };
    const auto all = orbistest::readDialogFiles({"resources/dialogs/lists.dlg"});
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "dialog " << row.dialog << " control " << row.id);
        const DialogTemplate* d = orbistest::findDialog(all, row.dialog);
        ASSERT_NE(d, nullptr);
        const ControlTemplate* c = d->control(row.id);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->kind, row.kind);
        EXPECT_EQ(c->text, row.text);
        // The mask drops options the row does not ask for: a row with OptBorder accepts a control
        // that has OptBorder and OptTabStop, but fails one with OptTabStop alone.
        EXPECT_EQ(c->options & row.options, row.options);
    }
}
