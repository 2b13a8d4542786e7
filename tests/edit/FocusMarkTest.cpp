// SPDX-License-Identifier: GPL-3.0-or-later
// Where the keyboard is shows from the moment a window of the program opens: the focused button or
// radio button of the city window, Add City, the colour chooser, and of Add City again after the
// chooser and after a refusal's message box have closed and the keyboard has come back to it.
#include "tests/edit/EditHelpers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>

#include <gtest/gtest.h>

using namespace edittest;

namespace {

constexpr int IDCITYOK = 212;
constexpr int IDNAME = 221, IDSAVE = 234, IDBUTTON = 235, IDCANCELADD = 233;
constexpr int IDRED = 301, IDCANCELCOLOUR = 308;
constexpr std::int16_t KANSAS = 16;

// What has the keyboard in the dialog: the control's id, or -1 when the keyboard is elsewhere. A
// button has its focus mark drawn when it looks otherwise than with the mark switched off; an edit
// shows its frame and caret whenever it has the focus.
struct Focus {
    int id = -1;
    bool marked = false;
};
Focus focusOf(automation::Dialog& d) {
    d.settle();
    Focus seen;
    QWidget* window = d.window();
    QWidget* focus = QApplication::focusWidget();
    if (window == nullptr || focus == nullptr || focus->window() != window)
        return seen;
    for (int id : {IDCITYOK, IDNAME, IDSAVE, IDBUTTON, IDCANCELADD, IDRED, IDCANCELCOLOUR})
        if (d.widget(id) == focus)
            seen.id = id;
    if (qobject_cast<QLineEdit*>(focus) != nullptr) {
        seen.marked = true;
        return seen;
    }
    const bool was = window->testAttribute(Qt::WA_KeyboardFocusChange);
    const QImage shown = focus->grab().toImage();
    window->setAttribute(Qt::WA_KeyboardFocusChange, false);
    const QImage unmarked = focus->grab().toImage();
    window->setAttribute(Qt::WA_KeyboardFocusChange, was);
    seen.marked = qobject_cast<QAbstractButton*>(focus) != nullptr && shown != unmarked;
    return seen;
}

} // namespace

TEST(FocusMark, ShowsAtOnceInEveryWindowAndAgainWhenTheKeyboardComesBack) {
    RunOptions options;
    options.extraCities.push_back(makeCity("Marktown", 300, 200, KANSAS));
    struct Step {
        const char* where;
        int expected;
        Focus seen;
    };
    std::vector<Step> steps;
    runOrbis(options, [&](Driver& run) {
        const int marktown = cityIndex("Marktown");
        ASSERT_GE(marktown, 0);
        run.clickInto(XPOS[marktown] + 2, YPOS[marktown] + 2, 200, [&](automation::Dialog& w) {
            steps.push_back({"city window", IDCITYOK, focusOf(w)});
            w.pressEnter();
        });
        run.command(IDM_ADDCITY);
        const int x = 580;
        run.clickInto(x, emptyRowAt(x, 250), 220, [&](automation::Dialog& w) {
            steps.push_back({"Add City", IDNAME, focusOf(w)});
            automation::onDialog({300, {}, {}}, [&](automation::Dialog& chooser) {
                steps.push_back({"colour chooser", IDRED, focusOf(chooser)});
                chooser.click(IDCANCELCOLOUR);
            });
            // The buttons are reached as by a click (which gives them the focus), then pressed with Enter.
            w.focus(IDBUTTON);
            w.pressEnter();
            steps.push_back({"Add City after the chooser", IDBUTTON, focusOf(w)});
            w.focus(IDSAVE);
            w.pressEnter(); // no name: "You must enter a city.", answered OK
            steps.push_back({"Add City after the refusal", IDSAVE, focusOf(w)});
            w.click(IDCANCELADD);
        });
    });
    ASSERT_EQ(steps.size(), 5u);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.where);
        EXPECT_EQ(s.seen.id, s.expected);
        EXPECT_TRUE(s.seen.marked);
    }
    EXPECT_TRUE(automation::problems().empty()) << automation::problems().front();
}
