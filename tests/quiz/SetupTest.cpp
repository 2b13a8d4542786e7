// SPDX-License-Identifier: GPL-3.0-or-later
// The set-up dialog "Type of Quiz": the count read from the box and held against the maximum of the
// kind of quiz, the kind kept from an earlier set-up, and the close box as the one way out.
#include "tests/quiz/QuizHelpers.h"

#include <QWidget>
#include <gtest/gtest.h>

#include <optional>

using namespace quiztest;

namespace {

// One opening of the set-up: what is clicked and typed, and what follows.
struct CountCase {
    int kind;             // radio button clicked: 1 states, 2 cities, 3 capitals, 0 none
    const char* typed;
    int count;            // NUMQ after Okay
    int maximum;          // the maximum told when the count is refused; 0: accepted
};

struct SetupSeen {
    std::string shown;         // the count box as the dialog opened
    bool anyChecked = true;    // a radio button checked as the dialog opened
    std::optional<automation::MessageBoxRecord> refusal;
    bool stayedOpen = false;   // still open after Okay
    std::string keptText;      // the count box after a refusal
    int numq = 0;
};

// Opens the set-up, does what the case says and, when the count is refused, closes the dialog through
// the window manager. A count accepted for a quiz kind runs the quiz, which stops at its first
// question (closed, then No) or, without questions, shows its score at once.
SetupSeen openSetup(Driver& run, const CountCase& c) {
    SetupSeen seen;
    const int kindAfter = c.kind != 0 ? c.kind : TMODE;
    const bool runsQuiz = c.maximum == 0 && kindAfter != 0;
    if (runsQuiz) {
        const WORD question = kindAfter == 1 ? STATEQUES : kindAfter == 2 ? CITYQUES : CAPQUES;
        if (c.count > 0) {
            run.onDialog(question, [](automation::Dialog& q) { q.closeWindow(); });
            automation::onMessageBox([](automation::MessageBoxView& box) { box.press(IDNO); });
        }
        run.onDialog(SCORE, [](automation::Dialog& s) { s.click(737); });
    }
    const std::size_t boxes = automation::messageBoxes().size();
    run.commandInto(IDM_QUIZ, SETUP, [&](automation::Dialog& setup) {
        seen.shown = setup.text(605);
        seen.anyChecked = setup.checked(601) || setup.checked(602) || setup.checked(603);
        if (c.kind != 0)
            setup.click(600 + c.kind);
        setup.setText(605, c.typed);
        setup.click(607);
        setup.settle();
        seen.stayedOpen = setup.isOpen();
        seen.numq = NUMQ;
        if (seen.stayedOpen) {
            seen.keptText = setup.text(605);
            setup.closeWindow();
        }
    });
    if (automation::messageBoxes().size() > boxes)
        seen.refusal = automation::messageBoxes()[boxes];
    if (!seen.stayedOpen)
        seen.numq = NUMQ;
    return seen;
}

void expectCases(Driver& run, const std::vector<CountCase>& cases) {
    for (const CountCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << ", typed \"" << c.typed << "\"");
        const SetupSeen seen = openSetup(run, c);
        EXPECT_EQ(seen.shown, "20");
        EXPECT_FALSE(seen.anyChecked);
        EXPECT_EQ(seen.numq, c.count);
        if (c.maximum == 0) {
            EXPECT_FALSE(seen.stayedOpen);
            EXPECT_EQ(BQUIZDLGOK, 1);
            continue;
        }
        EXPECT_TRUE(seen.stayedOpen);
        EXPECT_EQ(seen.keptText, std::string(c.typed).substr(0, 3)); // the box holds three digits
        ASSERT_TRUE(seen.refusal);
        EXPECT_EQ(seen.refusal->text,
                  "Maximum number of questions\nfor this quiz is:  " + std::to_string(c.maximum));
        EXPECT_EQ(seen.refusal->caption, "-- ERROR --");
        EXPECT_EQ(seen.refusal->flags & MB_ICONMASK, MB_ICONEXCLAMATION);
        EXPECT_EQ(seen.refusal->flags & MB_TYPEMASK, MB_OK);
        EXPECT_EQ(seen.refusal->owner, run.main());
        EXPECT_EQ(TMODE, 0); // the close that followed cancelled
    }
}

} // namespace

// On the shipped gazetteer: 51 states and more than 51 cities. The count box shows 20 at every
// opening, also after quizzes of other lengths.
TEST(QuizSetup, CountIsReadFromTheFirstThreeCharactersAndHeldAgainstTheMaximum) {
    runOrbis({}, [](Driver& run) {
        ASSERT_EQ(NUMSTATE, 51);
        ASSERT_GT(NUMCITY, 51);
        expectCases(run, {
                             {1, "51", 51, 0},
                             {1, "52", 52, 51},
                             {3, "52", 52, 51},
                             {2, "52", 52, 51},
                             {2, "1000", 100, 51}, // read as 100
                             {2, "7x", 7, 0},
                             {3, "abc", 0, 0},     // no digits: no question, the score at once
                             {1, "", 0, 0},
                             {1, "-3", -3, 0},
                             {3, " 4", 4, 0},      // leading blanks allowed
                             {1, "+2", 2, 0},
                             {0, "99", 99, 51},    // no click: the kind of the last click, states
                         });
    });
    EXPECT_TRUE(automation::problems().empty()) << automation::problems().front();
}

// With 40 states on file the state and capital quizzes ask at most 40 questions; with 30 cities the
// city quiz at most 30.
TEST(QuizSetup, MaximumIsThePoolWhenItHoldsFewerThan51) {
    std::vector<std::string> cities;
    runOrbis({}, [&](Driver&) {
        for (int i = 0; i < NUMCITY; ++i)
            cities.push_back(CITYNAME[i]);
    });
    ASSERT_GT(cities.size(), 30u);
    RunOptions small;
    small.dropCities.assign(cities.begin() + 30, cities.end());
    for (std::int16_t s = 40; s <= 50; ++s)
        small.dropStates.push_back(s);
    runOrbis(small, [](Driver& run) {
        ASSERT_EQ(NUMSTATE, 40);
        ASSERT_EQ(NUMCITY, 30);
        expectCases(run, {
                             {1, "41", 41, 40},
                             {3, "41", 41, 40},
                             {2, "31", 31, 30},
                             {2, "30", 30, 0},
                             {1, "40", 40, 0},
                         });
    });
    EXPECT_TRUE(automation::problems().empty()) << automation::problems().front();
}

// Before any click the kind is none and Okay asks nothing; later, Okay without a click runs the kind
// of the last click of an earlier set-up, with no radio button shown checked.
TEST(QuizSetup, KindIsNoneBeforeAnyClickAndKeptFromAnEarlierSetUp) {
    runOrbis({}, [](Driver& run) {
        const QImage before = run.surface();
        const SetupSeen none = openSetup(run, {0, "5", 5, 0});
        EXPECT_FALSE(none.stayedOpen);
        EXPECT_EQ(TMODE, 0);
        EXPECT_EQ(run.surface(), before);

        QuizRun city = takeQuiz(run, 2, "1", {Answer::made(Answer::Right)});
        EXPECT_EQ(city.asked, 1);
        EXPECT_EQ(TMODE, 2);
        bool anyChecked = true;
        QuizRun again = takeQuiz(run, 0, "1", {Answer::made(Answer::Right)}, [&](automation::Dialog&, int) {});
        EXPECT_EQ(again.asked, 1); // a city question (template 700)
        EXPECT_EQ(again.score.score, "100");
        run.commandInto(IDM_QUIZ, SETUP, [&](automation::Dialog& setup) {
            anyChecked = setup.checked(601) || setup.checked(602) || setup.checked(603);
            setup.closeWindow();
        });
        EXPECT_FALSE(anyChecked);
    });
    EXPECT_TRUE(automation::problems().empty()) << automation::problems().front();
}

// There is no Cancel and Escape does nothing; the window's close box cancels the quiz, also after a
// kind was clicked.
TEST(QuizSetup, EscapeDoesNothingAndTheCloseBoxCancels) {
    runOrbis({}, [](Driver& run) {
        bool openAfterEscape = false, closeBox = false;
        run.commandInto(IDM_QUIZ, SETUP, [&](automation::Dialog& setup) {
            closeBox = (setup.window()->windowFlags() & Qt::WindowCloseButtonHint) != 0;
            setup.click(603);
            setup.pressEscape();
            setup.settle();
            openAfterEscape = setup.isOpen();
            setup.closeWindow();
        });
        EXPECT_TRUE(closeBox);
        EXPECT_TRUE(openAfterEscape);
        EXPECT_EQ(TMODE, 0);
        EXPECT_EQ(BQUIZDLGOK, 0);
    });
    EXPECT_TRUE(automation::messageBoxes().empty());
    EXPECT_TRUE(automation::problems().empty()) << automation::problems().front();
}
