// SPDX-License-Identifier: GPL-3.0-or-later
// The quiz's dialog templates: every control that its dialog procedures set, read or answer is in its
// template with its kind; the frames; the focus order (the answer or count box first, the Score's
// Okay); no default button, so that Enter reaches the procedures as the dialog's own command; and a
// close box on the set-up alone.
#include "platform/gui/DialogTemplate.h"
#include "tests/support/DialogFiles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using platform::gui::ControlKind;
using platform::gui::DialogTemplate;

namespace {

struct Frame {
    int number;
    const char* caption;
    int x, y, cx, cy;
    bool closeBox;
    std::vector<int> tabOrder;
    std::vector<std::pair<int, ControlKind>> used; // the controls the procedure touches
};

const Frame FRAMES[] = {
    {600, "Type of Quiz", 10, 35, 94, 90, true, {605, 607},
     {{601, ControlKind::Radio}, {602, ControlKind::Radio}, {603, ControlKind::Radio}, {605, ControlKind::Edit},
      {607, ControlKind::Button}}},
    {700, "City Quiz", 40, 0, 237, 16, false, {702}, {{702, ControlKind::Edit}}},
    {710, "State Quiz", 40, 0, 237, 16, false, {712}, {{712, ControlKind::Edit}}},
    {720, "Capital Quiz", 40, 0, 260, 16, false, {722}, {{721, ControlKind::Label}, {722, ControlKind::Edit}}},
    {730, "Score", 116, 83, 90, 53, false, {737},
     {{734, ControlKind::Label}, {735, ControlKind::Label}, {736, ControlKind::Label}, {737, ControlKind::Button}}},
};

} // namespace

TEST(QuizTemplates, HoldTheFramesAndEveryControlTheProceduresUse) {
    const auto all = orbistest::readDialogFiles({"resources/dialogs/quiz.dlg"});
    ASSERT_EQ(all.size(), std::size(FRAMES));
    for (const Frame& f : FRAMES) {
        SCOPED_TRACE("dialog " + std::to_string(f.number));
        const DialogTemplate* d = orbistest::findDialog(all, f.number);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->caption, f.caption);
        EXPECT_EQ(std::vector<int>({d->x, d->y, d->cx, d->cy}), std::vector<int>({f.x, f.y, f.cx, f.cy}));
        EXPECT_TRUE(d->font.system);
        EXPECT_EQ(d->sysMenu, f.closeBox);
        std::vector<int> tabStops;
        for (const auto& c : d->controls) {
            if (c.has(platform::gui::OptTabStop))
                tabStops.push_back(c.id);
            EXPECT_NE(c.kind, ControlKind::DefButton) << "control " << c.id;
        }
        EXPECT_EQ(tabStops, f.tabOrder);
        for (const auto& [id, kind] : f.used) {
            const auto* c = d->control(id);
            ASSERT_NE(c, nullptr) << "control " << id;
            EXPECT_EQ(c->kind, kind) << "control " << id;
        }
    }
}
