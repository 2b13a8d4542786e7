// SPDX-License-Identifier: GPL-3.0-or-later
// The text forms of dialog templates and menus.
#include "platform/gui/DialogTemplate.h"
#include "platform/gui/MenuTemplate.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace platform::gui;

namespace {

// Binary mode hands the parser the bytes exactly as stored, with no line-end conversion. A file
// that cannot be opened gives an empty string here, so the caller's checks have to catch it.
std::string readData(const std::string& name) {
    std::ifstream in(std::string(ORBIS_GUI_TEST_DATA) + "/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

TEST(DialogFormat, ReadsTheTestsTemplates) {
    std::vector<DialogTemplate> dialogs;
    // The parser returns an optional error text, so nullopt means success. The ASSERT forms end
    // the test early, which keeps the indexing below within the vector.
    ASSERT_EQ(parseDialogTemplates(readData("controls.dlg"), dialogs), std::nullopt);
    ASSERT_EQ(dialogs.size(), 4u);

    const DialogTemplate& d = dialogs[0];
    EXPECT_EQ(d.number, 900);
    EXPECT_EQ(d.caption, "Every Control");
    EXPECT_EQ(std::make_tuple(d.x, d.y, d.cx, d.cy), std::make_tuple(10, 20, 160, 150));
    EXPECT_FALSE(d.font.system);
    EXPECT_EQ(d.font.face, "Helv");
    EXPECT_EQ(d.font.points, 8);
    EXPECT_FALSE(d.sysMenu);
    ASSERT_EQ(d.controls.size(), 13u);

    // Lookup goes by control id and yields a pointer, checked here before its fields are read. The
    // shorter lookups below dereference at once, so ids 905, 907, 908 and 910 must stay in
    // controls.dlg.
    const ControlTemplate* list = d.control(903);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->kind, ControlKind::List);
    EXPECT_TRUE(list->has(OptSort) && list->has(OptNotify) && list->has(OptVScroll) && list->has(OptBorder));
    EXPECT_FALSE(list->has(OptKeepSelection));
    EXPECT_EQ(std::make_tuple(list->x, list->y, list->cx, list->cy), std::make_tuple(100, 2, 56, 40));

    // This control has the id -1, so it is reached by its position instead of by lookup.
    EXPECT_EQ(d.controls[0].id, -1);
    EXPECT_EQ(d.controls[0].kind, ControlKind::Label);
    EXPECT_EQ(d.control(907)->kind, ControlKind::Label); // "value" is a static text too
    EXPECT_EQ(d.control(910)->kind, ControlKind::DefButton);
    EXPECT_EQ(d.control(908)->kind, ControlKind::Arrows);
    EXPECT_EQ(d.control(905)->text, "&First");

    EXPECT_EQ(dialogs[1].number, 920);
    EXPECT_TRUE(dialogs[1].font.system);
    // A dialog known by name keeps -1 as its number.
    EXPECT_EQ(dialogs[2].number, -1);
    EXPECT_EQ(dialogs[2].name, "NESTED");
    EXPECT_TRUE(dialogs[2].sysMenu);
}

TEST(DialogFormat, QuotedTextsKeepEscapesAndBecomeWindows1252) {
    std::vector<DialogTemplate> dialogs;
    // The C++ compiler takes off one level of escaping first: "\\n" reaches the parser as a
    // backslash and an n inside the quoted text, while "\n" really ends the line. The text holds a
    // # both inside and outside quotes, and only the outer one starts a comment.
    ASSERT_EQ(parseDialogTemplates("dialog 1 \"Caf\xC3\xA9 \\\"A\\\"\"\n size 10,10\n"
                                   " label - \"one\\ntwo # not a comment\" 0,0 5,5 # a comment\nend\n",
                                   dialogs),
              std::nullopt);
    // The two UTF-8 bytes C3 A9 have become the single byte E9. The space after \xE9 also matters
    // to the compiler, since a hex escape runs on through any hex digits that follow it.
    EXPECT_EQ(dialogs[0].caption, "Caf\xE9 \"A\"");
    EXPECT_EQ(dialogs[0].controls[0].text, "one\ntwo # not a comment");
}

TEST(DialogFormat, RefusesBadInputNamingTheLine) {
    struct Case {
        const char* text;
        // Only the beginning of the expected error. Lines count from 1, and an input that runs out
        // before its 'end' is reported without a line number.
        const char* message;
    } cases[] = {
        {"dialog 1 \"A\"\n size 10,10\n", "the last dialog has no 'end'"},
        {"label - \"x\" 0,0 1,1\n", "line 1: expected 'dialog'"},
        {"dialog 1\nend\n", "line 2: the dialog has no size"},
        {"dialog 1\n size 10\nend\n", "line 2: size is followed by two numbers: x,y"},
        {"dialog 1\n size 1,1\n edit 70000 \"\" 0,0 1,1\nend\n", "line 3: the control id '70000'"},
        {"dialog 1\n size 1,1\n edit 5 unquoted 0,0 1,1\nend\n", "line 3: the control text must be quoted"},
        {"dialog 1\n size 1,1\n edit 5 \"\" 0,0\nend\n", "line 3: a control needs kind"},
        {"dialog 1\n size 1,1\n edit 5 \"\" 0,0 1,1 shiny\nend\n", "line 3: unknown control option 'shiny'"},
        {"dialog 1\n size 1,1\n slider 5 \"\" 0,0 1,1\nend\n", "line 3: unknown dialog setting 'slider'"},
        {"dialog 1 \"open\nend\n", "line 1: a quoted text is not closed"},
        {"dialog 1\n size 1,1\n font \"Helv\" x\nend\n", "line 3: a font is written"},
        {"dialog 1\n size 1,1\ndialog 2\n", "line 3: the dialog before this one has no 'end'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A new vector for each case, so the emptiness check at the end speaks for this input
        // alone.
        std::vector<DialogTemplate> dialogs;
        auto error = parseDialogTemplates(c.text, dialogs);
        ASSERT_TRUE(error.has_value());
        // rfind with position 0 can match only at the start, so this is a prefix test and the rest
        // of the wording may change freely.
        EXPECT_EQ(error->rfind(c.message, 0), 0u) << *error;
        EXPECT_TRUE(dialogs.empty());
    }
}

TEST(MenuFormat, ReadsPopupsItemsSeparatorsAndNesting) {
    std::vector<MenuTemplate> menus;
    ASSERT_EQ(parseMenuTemplates(readData("test.menu"), menus), std::nullopt);
    ASSERT_EQ(menus.size(), 1u);
    const MenuTemplate& m = menus[0];
    EXPECT_EQ(m.number, 700);
    ASSERT_EQ(m.popups.size(), 2u);
    const auto& file = m.popups[0];
    EXPECT_EQ(file.kind, MenuItemTemplate::Kind::Popup);
    EXPECT_EQ(file.text, "&File");
    ASSERT_EQ(file.items.size(), 3u);
    // A separator takes a place of its own among the items, which is why Exit is at index 2 and
    // the count is 3.
    EXPECT_EQ(file.items[1].kind, MenuItemTemplate::Kind::Separator);
    EXPECT_EQ(file.items[2].text, "E&xit");
    EXPECT_EQ(file.items[2].command, 709);
    // Pop-ups nest by holding items of the same type, so the third entry of the second pop-up has
    // its own list.
    const auto& more = m.popups[1].items[2];
    EXPECT_EQ(more.kind, MenuItemTemplate::Kind::Popup);
    ASSERT_EQ(more.items.size(), 1u);
    EXPECT_EQ(more.items[0].command, 713);
}

TEST(MenuFormat, RefusesBadInputNamingTheLine) {
    // Each 'end' closes the innermost open block. In the first case the single 'end' closes the
    // pop-up, leaving the menu itself open.
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"menu 1\n popup \"&A\"\n item \"x\" 1\n end\n", "the last menu has no 'end'"},
        {"item \"x\" 1\n", "line 1: expected 'menu'"},
        {"menu 1\n popup \"&A\"\n item \"x\"\n end\nend\n", "line 3: write: item"},
        {"menu 1\n popup \"&A\"\n item \"x\" 99999\n end\nend\n", "line 3: a command number"},
        {"menu 1\n separator\nend\n", "line 2: a separator belongs in a pop-up"},
        {"menu 1\n popup A\n end\nend\n", "line 2: write: popup"},
        {"menu 1\n checkbox \"x\" 1\nend\n", "line 2: unknown menu statement 'checkbox'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<MenuTemplate> menus;
        auto error = parseMenuTemplates(c.text, menus);
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->rfind(c.message, 0), 0u) << *error;
        EXPECT_TRUE(menus.empty());
    }
}
