// SPDX-License-Identifier: GPL-3.0-or-later
// Menu 500 and the dialog templates of the shell and the information windows, read by the platform's
// own template reader: the menu item by item as the map window's commands expect it, and every
// control that a dialog procedure of these modules touches present in its template with its kind.
#include "platform/gui/DialogTemplate.h"
#include "platform/gui/MenuTemplate.h"
#include "tests/support/DialogFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using platform::gui::ControlKind;
using platform::gui::DialogTemplate;
using platform::gui::MenuItemTemplate;
using orbistest::findDialog;

namespace {

// Returns the file's bytes unchanged, with the relative path taken below ORBIS_SOURCE_DIR. A file
// that cannot be opened raises nothing here and gives an empty string, so the checks on the parsed
// result have to notice it.
std::string readSource(const std::string& relative) {
    std::ifstream in(std::string(ORBIS_SOURCE_DIR) + "/" + relative, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// One expected entry: popup indexes both the test's list of popup titles and the bar's own popups,
// position indexes that popup's items from 0.
struct MenuRow {
    int popup;
    int position;
    const char* text; // nullptr: a separator
    // 0 in the separator rows, where the test does not compare it.
    int command;
};

// The menu bar as the commands of the map window expect it; positions count the separators.
const MenuRow MENU[] = {
    {0, 0, "Take a &Quiz...", 501}, {0, 1, nullptr, 0},          {0, 2, "Locate &City...", 503},
    {0, 3, "Locate &State...", 504}, {0, 4, nullptr, 0},         {0, 5, "&Inquire City...", 519},
    {0, 6, nullptr, 0},              {0, 7, "E&xit", 509},        {1, 0, "Update &State...", 511},
    {1, 1, nullptr, 0},              {1, 2, "&Add City...", 512}, {1, 3, "Update &City...", 513},
    {1, 4, "&Delete a City...", 514}, {2, 0, "&Button Color...", 515}, {2, 1, "&User Info", 516},
    {2, 2, "&State Info", 518},      {2, 3, "S&ave Settings", 517}, {3, 0, "&Index", 590},
    {3, 1, "&Keyboard", 591},        {3, 2, "Using &Help", 592},  {3, 3, nullptr, 0},
    {3, 4, "&About Orbis", 599},
};

} // namespace

// Checks in two directions: counting the rows per popup catches an entry the table does not know,
// and walking the rows catches one that is missing, moved, renamed or bound to another command.
TEST(MainMenu, HoldsEveryCommandInItsPlace) {
    std::vector<platform::gui::MenuTemplate> menus;
    ASSERT_FALSE(platform::gui::parseMenuTemplates(readSource("resources/menus/orbis.menu"), menus));
    ASSERT_EQ(menus.size(), 1u);
    const auto& bar = menus[0];
    EXPECT_EQ(bar.number, 500);
    const char* popups[] = {"&Options", "&Edit", "&Settings", "&Help"};
    // ASSERT and not EXPECT, because the loops below index popups 0 to 3 without asking again.
    ASSERT_EQ(bar.popups.size(), 4u);
    // The expected sizes come from MENU itself, separators included: its rows give 8, 5, 4 and 5,
    // so a row added to the table raises the expected size with it.
    int rowsPerPopup[4] = {};
    for (const MenuRow& row : MENU)
        ++rowsPerPopup[row.popup];
    for (int p = 0; p < 4; ++p) {
        EXPECT_EQ(bar.popups[p].kind, MenuItemTemplate::Kind::Popup);
        EXPECT_EQ(bar.popups[p].text, popups[p]);
        EXPECT_EQ(bar.popups[p].items.size(), static_cast<std::size_t>(rowsPerPopup[p])) << popups[p];
    }
    for (const MenuRow& row : MENU) {
        SCOPED_TRACE(std::string(popups[row.popup]) + " position " + std::to_string(row.position));
        const auto& items = bar.popups[row.popup].items;
        // The size comparison above only records a failure and goes on, so a popup that is too
        // short must be stopped here before items is indexed.
        ASSERT_LT(static_cast<std::size_t>(row.position), items.size());
        const MenuItemTemplate& item = items[row.position];
        if (row.text == nullptr) {
            EXPECT_EQ(item.kind, MenuItemTemplate::Kind::Separator);
        } else {
            EXPECT_EQ(item.kind, MenuItemTemplate::Kind::Item);
            EXPECT_EQ(item.text, row.text);
            EXPECT_EQ(item.command, row.command);
        }
    }
}

// One expected control, found by dialog number and control id together. An empty text demands an
// empty text in the template, whereas nullptr skips the comparison, as for button 211.
struct ControlRow {
    int dialog;
    int id;
    ControlKind kind;
    const char* text; // nullptr: set at run time, not looked at
    // Compared both ways: a label that gains the tab stop fails just as a button that loses it.
    bool tabStop;
};

// Every control that ABOUTDLGPROC, STATEDISPDLGPROC, CITYDISPDLGPROC and CITYDISPUSERDLGPROC set,
// colour or answer.
const ControlRow CONTROLS[] = {
    {1, 3, ControlKind::Label, nullptr, false},      {1, 4, ControlKind::Label, nullptr, false},
    {1, 2, ControlKind::DefButton, "Okay", true},    {100, 102, ControlKind::Label, "", false},
    {100, 103, ControlKind::Label, "", false},       {100, 104, ControlKind::Label, "", false},
    {100, 105, ControlKind::Label, "", false},       {100, 106, ControlKind::Label, "", false},
    {100, 107, ControlKind::Label, "", false},       {100, 108, ControlKind::Label, "", false},
    {100, 109, ControlKind::Label, "", false},       {100, 110, ControlKind::Label, "", false},
    {100, 111, ControlKind::Label, "", false},       {100, 112, ControlKind::Label, "", false},
    {100, 113, ControlKind::Button, "OK", true},     {200, 201, ControlKind::Label, "", false},
    {200, 202, ControlKind::Label, "", false},       {200, 203, ControlKind::Label, "", false},
    {200, 204, ControlKind::Label, "", false},       {200, 205, ControlKind::Label, "", false},
    {200, 206, ControlKind::Label, "", false},       {200, 207, ControlKind::Label, "", false},
    {200, 208, ControlKind::Label, "", false},       {200, 209, ControlKind::Label, "", false},
    {200, 210, ControlKind::Label, "", false},       {200, 211, ControlKind::Button, nullptr, true},
    {200, 212, ControlKind::Button, "OK", true},     {200, 213, ControlKind::Button, "&User...", true},
    {330, 331, ControlKind::Label, "", false},       {330, 332, ControlKind::Button, "&Okay", true},
};

// Goes from the table to the templates: controls that a template holds beyond the table are not
// looked at, and a procedure that starts to use another control needs a new row.
TEST(DialogTemplates, HoldEveryControlTheirProceduresUse) {
    const auto all = orbistest::readDialogFiles({"resources/dialogs/shell.dlg", "resources/dialogs/display.dlg"});
    for (const ControlRow& row : CONTROLS) {
        SCOPED_TRACE("dialog " + std::to_string(row.dialog) + " control " + std::to_string(row.id));
        const DialogTemplate* d = findDialog(all, row.dialog);
        // A missing dialog or control ends the whole test, since the pointer is used next; a wrong
        // kind, text or tab stop only records a failure and lets the remaining rows run.
        ASSERT_NE(d, nullptr);
        const auto* c = d->control(row.id);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->kind, row.kind);
        if (row.text != nullptr) {
            EXPECT_EQ(c->text, row.text);
        }
        EXPECT_EQ(c->has(platform::gui::OptTabStop), row.tabStop);
    }
}

// The information windows have no default button (Enter and Escape must not close them), no system
// menu, and the tab order of their push buttons is the template order.
TEST(DialogTemplates, InformationWindowsHaveTheirFrameAndButtons) {
    const auto all = orbistest::readDialogFiles({"resources/dialogs/shell.dlg", "resources/dialogs/display.dlg"});
    struct Frame {
        int number;
        const char* caption;
        int x, y, cx, cy;
        std::vector<int> tabOrder;
    };
    // The last member is the expected tab order: in dialog 200 the OK button 212 comes before 211,
    // so these ids must follow the template and not be sorted.
    const Frame frames[] = {
        {1, "About Orbis", 80, 10, 144, 210, {2}},
        {100, "", 4, 1, 130, 178, {113}},
        {200, "", 4, 1, 136, 196, {212, 211, 213}},
        {330, "User Info", 0, 12, 144, 190, {332}},
    };
    for (const Frame& f : frames) {
        SCOPED_TRACE("dialog " + std::to_string(f.number));
        const DialogTemplate* d = findDialog(all, f.number);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->caption, f.caption);
        EXPECT_EQ(d->x, f.x);
        EXPECT_EQ(d->y, f.y);
        EXPECT_EQ(d->cx, f.cx);
        EXPECT_EQ(d->cy, f.cy);
        EXPECT_FALSE(d->sysMenu);
        // The system font is expected in dialog 1 alone; the other three must not have it.
        EXPECT_EQ(d->font.system, f.number == 1);
        // Gathers the ids in the order of d->controls, so the comparison after the loop checks
        // both which controls are tab stops and their sequence. A label with a tab stop would fail
        // it too.
        std::vector<int> tabStops;
        for (const auto& c : d->controls) {
            if (c.has(platform::gui::OptTabStop))
                tabStops.push_back(c.id);
            // Dialog 1 is left out because its button 2 is a default button, as CONTROLS demands.
            if (f.number != 1) {
                EXPECT_NE(c.kind, ControlKind::DefButton) << "control " << c.id;
            }
        }
        EXPECT_EQ(tabStops, f.tabOrder);
    }
}

// Tab reaches every control that a mouse can use, in every dialog of the program: each button, field,
// list and arrow pair is a tab stop of its template (a radio group is one stop by itself).
TEST(DialogTemplates, TabReachesEveryControlAMouseCanUse) {
    std::vector<DialogTemplate> all;
    const std::string folder = "resources/dialogs/";
    for (const auto& entry : std::filesystem::directory_iterator(std::string(ORBIS_SOURCE_DIR) + "/" + folder)) {
        if (entry.path().extension() != ".dlg")
            continue;
        const std::string text = readSource(folder + entry.path().filename().string());
        const auto error = platform::gui::parseDialogTemplates(text, all);
        ASSERT_FALSE(error) << entry.path() << ": " << error.value_or("");
    }
    ASSERT_GE(all.size(), 19u);
    for (const DialogTemplate& d : all) {
        for (const auto& c : d.controls) {
            if (c.kind == ControlKind::Label || c.kind == ControlKind::GroupBox || c.kind == ControlKind::Radio)
                continue;
            EXPECT_TRUE(c.has(platform::gui::OptTabStop)) << "dialog " << d.number << " control " << c.id;
        }
    }
}
