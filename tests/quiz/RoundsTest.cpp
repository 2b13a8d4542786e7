// SPDX-License-Identifier: GPL-3.0-or-later
// The three quizzes over the map, on cities and states of the tests' own: answers judged with letter
// case ignored and nothing else, the result boxes, the asked marker highlighted and put back, the
// asked state painted over and cleared, the state that is never painted, a capital not on file, the
// pointer beside the asked marker, a question window closed by the window manager, a city whose
// record cannot be found by its name, Escape in every window, and the end of a quiz when the I/O error
// path has run.
#include "tests/quiz/QuizHelpers.h"

#include "tests/display/DisplayHelpers.h"

#include <QLabel>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>

using namespace quiztest;
using displaytest::noneSelected;

namespace {

constexpr std::int16_t PLAINS = 16;   // a state of the tests' own, its capital inside it on the map
constexpr std::int16_t MESA = 5;      // its capital is not among the cities on file
constexpr std::int16_t DISTRICT = 19; // never painted over

const std::string NEXT = "\n\nNext question?";

RunOptions ownPlaces() {
    RunOptions options;
    options.dropStates = {MESA, PLAINS, DISTRICT};
    options.extraStates = {makeState(PLAINS, "Plainsland", "Wheat State", "Plainsburg"),
                           makeState(MESA, "Mesa Verde Highlands", "Canyon State", "Nowhere"),
                           makeState(DISTRICT, "Capitol District", "Dome State", "Domeville")};
    const POINT plains = placeInside(PLAINS);
    options.extraCities = {makeCity("Plainsburg", plains.x, plains.y, PLAINS, 2),
                           makeCity("Domeville", seaPlace(0).x, seaPlace(0).y, DISTRICT, 3),
                           makeCity("Quizton", seaPlace(1).x, seaPlace(1).y, PLAINS, 1),
                           makeCity("Answerville", seaPlace(2).x, seaPlace(2).y, PLAINS, 4),
                           makeCity("Guessburg", seaPlace(3).x, seaPlace(3).y, PLAINS, 5)};
    return options;
}

int selectedCount() { return static_cast<int>(std::count(SEL, SEL + NUMCITY, 1)); }

bool samePoint(POINT a, POINT b) { return a.x == b.x && a.y == b.y; }

// Escape leaves the window open.
bool ignoresEscape(automation::Dialog& window) {
    window.pressEscape();
    window.settle();
    return window.isOpen();
}

void expectBox(const automation::MessageBoxRecord& box, const std::string& text, const char* caption) {
    EXPECT_EQ(box.text, text);
    EXPECT_EQ(box.caption, caption);
    EXPECT_EQ(box.flags, MB_YESNO); // Yes and No, no icon
    EXPECT_EQ(box.owner, HWNDMAIN);
}

// The longest name on file of the tables, in capitals, can be typed whole in the answer box.
template <std::size_t N> void expectLongestFits(automation::Dialog& window, int id, const char (*names)[N], int count) {
    std::string longest;
    for (int i = 0; i < count; ++i)
        if (std::strlen(names[i]) > longest.size())
            longest = names[i];
    for (char& c : longest)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    window.setText(id, longest);
    EXPECT_EQ(window.text(id), longest);
}

void expectNoProblems() { EXPECT_TRUE(automation::problems().empty()) << automation::problems().front(); }

} // namespace

TEST(CityQuiz, JudgesIgnoringCaseHighlightsTheAskedMarkerAndPutsItBack) {
    QuizRun quiz;
    runOrbis(ownPlaces(), [&](Driver& run) {
        const std::vector<int> order = {cityIndex("Quizton"), cityIndex("Answerville"), cityIndex("Guessburg"),
                                        cityIndex("Domeville")};
        ScriptedDraw draw;
        draw.ask(order, NUMCITY);
        quiz = takeQuiz(
            run, 2, "4",
            {Answer::made(Answer::Upper), Answer::made(Answer::LeadingBlank), Answer::typed(""),
             Answer::made(Answer::Lower)},
            [&](automation::Dialog& window, int k) {
                SCOPED_TRACE(k);
                const QImage map = run.surface();
                const int city = order[k];
                EXPECT_EQ(SEL[city], 1);
                EXPECT_EQ(selectedCount(), 1);
                EXPECT_TRUE(showsMarker(map, city, "cityhigh"));
                if (k > 0) {
                    EXPECT_TRUE(showsMarker(map, order[k - 1], colourPicture(CCLR[order[k - 1]])));
                }
                ASSERT_FALSE(automation::cursorPositions().empty());
                EXPECT_TRUE(samePoint(automation::cursorPositions().back(), besideMarker(city)));
                EXPECT_EQ(ANS[0], '\0');
                if (k == 0) {
                    EXPECT_TRUE(ignoresEscape(window));
                    expectLongestFits(window, 702, CITYNAME, NUMCITY);
                }
            },
            [&](automation::Dialog& score) {
                EXPECT_TRUE(showsMarker(run.surface(), order[3], colourPicture(3)));
                EXPECT_TRUE(noneSelected());
                EXPECT_TRUE(ignoresEscape(score));
            });
    });
    EXPECT_EQ(quiz.asked, 4);
    ASSERT_EQ(quiz.boxes.size(), 4u);
    expectBox(quiz.boxes[0], "QUIZTON is the correct answer." + NEXT, "CORRECT!");
    expectBox(quiz.boxes[1], " Answerville is incorrect.\nAnswerville is the correct answer." + NEXT, "INCORRECT!");
    expectBox(quiz.boxes[2], " is incorrect.\nGuessburg is the correct answer." + NEXT, "INCORRECT!");
    expectBox(quiz.boxes[3], "domeville is the correct answer." + NEXT, "CORRECT!");
    EXPECT_EQ(quiz.score.total, "4");
    EXPECT_EQ(quiz.score.correct, "2");
    EXPECT_EQ(quiz.score.score, "50");
    expectNoProblems();
}

TEST(CityQuiz, NoOnTheFirstOf20StopsWithTheMarkerBackInItsColour) {
    QuizRun quiz;
    bool markerBack = false, noneLeftSelected = false;
    runOrbis(ownPlaces(), [&](Driver& run) {
        const QImage before = run.surface();
        const int quizton = cityIndex("Quizton");
        ScriptedDraw draw;
        draw.ask({quizton}, NUMCITY);
        quiz = takeQuiz(run, 2, "20", {Answer::made(Answer::Right, IDNO)}, {}, [&](automation::Dialog&) {
            markerBack = showsMarker(run.surface(), quizton, colourPicture(1)) && run.surface() == before;
            noneLeftSelected = noneSelected();
        });
    });
    EXPECT_EQ(quiz.asked, 1);
    EXPECT_TRUE(markerBack);
    EXPECT_TRUE(noneLeftSelected);
    EXPECT_EQ(quiz.score.total, "20");
    EXPECT_EQ(quiz.score.correct, "1");
    EXPECT_EQ(quiz.score.score, "5");
    expectNoProblems();
}

// A result box ended without Yes (here by the automation's time limit, which answers Cancel) stops
// the quiz as No does.
TEST(CityQuiz, ResultBoxEndedWithoutYesStops) {
    QuizRun quiz;
    runOrbis(ownPlaces(), [&](Driver& run) {
        automation::setTimeLimitMs(300);
        ScriptedDraw draw;
        draw.ask({cityIndex("Quizton"), cityIndex("Answerville")}, NUMCITY);
        quiz = takeQuiz(run, 2, "2", {Answer::made(Answer::Right, 0)});
        automation::setTimeLimitMs(10000);
    });
    EXPECT_EQ(quiz.asked, 1);
    ASSERT_EQ(quiz.boxes.size(), 1u);
    EXPECT_EQ(quiz.boxes[0].answer, IDCANCEL);
    EXPECT_EQ(quiz.score.total, "2");
    EXPECT_EQ(quiz.score.correct, "1");
    EXPECT_EQ(automation::problems().size(), 1u); // the time limit of the box
}

// The second window is closed by the window manager: judged on an empty answer, not on the first one.
TEST(CityQuiz, QuestionWindowClosedByTheWindowManagerIsJudgedOnAnEmptyAnswer) {
    QuizRun quiz;
    runOrbis(ownPlaces(), [&](Driver& run) {
        ScriptedDraw draw;
        draw.ask({cityIndex("Quizton"), cityIndex("Answerville")}, NUMCITY);
        quiz = takeQuiz(run, 2, "2", {Answer::typed("Quizton"), Answer::closed()});
    });
    ASSERT_EQ(quiz.boxes.size(), 2u);
    expectBox(quiz.boxes[0], "Quizton is the correct answer." + NEXT, "CORRECT!");
    expectBox(quiz.boxes[1], " is incorrect.\nAnswerville is the correct answer." + NEXT, "INCORRECT!");
    EXPECT_EQ(quiz.score.correct, "1");
    expectNoProblems();
}

// A city of the tables whose name no record has any more: the asked name is the answer, not the
// record that the buffer kept from the question before.
TEST(CityQuiz, CityWithoutARecordOfItsNameExpectsTheAskedName) {
    QuizRun quiz;
    runOrbis(ownPlaces(), [&](Driver& run) {
        const int renamed = cityIndex("Guessburg");
        std::strcpy(CITYNAME[renamed], "Renamed Town");
        ScriptedDraw draw;
        draw.ask({cityIndex("Answerville"), renamed}, NUMCITY);
        quiz = takeQuiz(run, 2, "2", {Answer::typed("Answerville"), Answer::typed("Answerville")});
        std::strcpy(CITYNAME[renamed], "Guessburg");
    });
    ASSERT_EQ(quiz.boxes.size(), 2u);
    expectBox(quiz.boxes[1], "Answerville is incorrect.\nRenamed Town is the correct answer." + NEXT, "INCORRECT!");
    EXPECT_EQ(quiz.score.correct, "1");
    expectNoProblems();
}

TEST(StateQuiz, PaintsTheAskedStateLeavesOutTheUnpaintedOneAndClearsTheMap) {
    QuizRun quiz;
    runOrbis(ownPlaces(), [&](Driver& run) {
        const QImage before = run.surface();
        const int plainsburg = cityIndex("Plainsburg"), domeville = cityIndex("Domeville");
        ScriptedDraw draw;
        draw.ask({PLAINS, DISTRICT, MESA}, NUMSTATE);
        std::size_t pointerMoves = 0;
        quiz = takeQuiz(
            run, 1, "3",
            // The last answer is read as its first 20 characters, the width of a state's name.
            {Answer::made(Answer::Lower), Answer::made(Answer::LeadingBlank), Answer::typed("Mesa Verde Highlands!")},
            [&](automation::Dialog& window, int k) {
                SCOPED_TRACE(k);
                const QImage map = run.surface();
                const auto& pointer = automation::cursorPositions();
                EXPECT_TRUE(noneSelected());
                switch (k) {
                case 0:
                    EXPECT_GT(filledPixels(map, PLAINS), 500);
                    EXPECT_EQ(FILLNDX, plainsburg);
                    ASSERT_FALSE(pointer.empty());
                    EXPECT_TRUE(samePoint(pointer.back(), besideMarker(plainsburg)));
                    EXPECT_TRUE(ignoresEscape(window));
                    expectLongestFits(window, 712, STATENAME, NUMSTATE);
                    break;
                case 1: // nothing painted; the pointer beside the capital all the same
                    EXPECT_EQ(map, before);
                    ASSERT_FALSE(pointer.empty());
                    EXPECT_TRUE(samePoint(pointer.back(), besideMarker(domeville)));
                    pointerMoves = pointer.size();
                    break;
                default: // the capital is not on file: no fill, the pointer stays
                    EXPECT_EQ(map, before);
                    EXPECT_FALSE(ISCITY(FILLNDX));
                    EXPECT_EQ(pointer.size(), pointerMoves);
                    break;
                }
            },
            [&](automation::Dialog& score) {
                EXPECT_EQ(run.surface(), before);
                EXPECT_EQ(FILLSTATE, 0);
                EXPECT_TRUE(ignoresEscape(score));
            });
        EXPECT_EQ(run.surface(), before);
    });
    EXPECT_EQ(quiz.asked, 3);
    ASSERT_EQ(quiz.boxes.size(), 3u);
    expectBox(quiz.boxes[0], "plainsland is the correct answer." + NEXT, "CORRECT!");
    expectBox(quiz.boxes[1], " Capitol District is incorrect.\nCapitol District is the correct answer." + NEXT,
              "INCORRECT!");
    expectBox(quiz.boxes[2], "Mesa Verde Highlands is the correct answer." + NEXT, "CORRECT!");
    EXPECT_EQ(quiz.score.total, "3");
    EXPECT_EQ(quiz.score.correct, "2");
    EXPECT_EQ(quiz.score.score, "67");
    expectNoProblems();
}

// The label names the state whole, also the longest name: "Enter the capital of " and 20 characters.
TEST(CapitalQuiz, NamesTheStateWholeAndJudgesItsCapital) {
    QuizRun quiz;
    std::size_t pointerMovesBefore = 0, pointerMovesAfter = 0;
    runOrbis(ownPlaces(), [&](Driver& run) {
        const QImage before = run.surface();
        const int plainsburg = cityIndex("Plainsburg"), domeville = cityIndex("Domeville");
        std::string longest;
        for (int s = 0; s < NUMSTATE; ++s)
            if (std::strlen(STATENAME[s]) > longest.size())
                longest = STATENAME[s];
        ScriptedDraw draw;
        draw.ask({MESA, DISTRICT, PLAINS}, NUMSTATE);
        pointerMovesBefore = automation::cursorPositions().size();
        quiz = takeQuiz(
            run, 3, "3",
            {Answer::made(Answer::Upper), Answer::made(Answer::Right), Answer::made(Answer::Lower)},
            [&](automation::Dialog& window, int k) {
                SCOPED_TRACE(k);
                const QImage map = run.surface();
                auto* label = qobject_cast<QLabel*>(window.widget(721));
                ASSERT_NE(label, nullptr);
                EXPECT_EQ(window.text(721), "Enter the capital of " + displaytest::field(T_STATE.state));
                for (const std::string& name : {displaytest::field(T_STATE.state), longest}) {
                    const QString text = QString::fromStdString("Enter the capital of " + name);
                    EXPECT_LE(label->fontMetrics().horizontalAdvance(text), label->contentsRect().width()) << name;
                }
                EXPECT_GE(label->height(), label->fontMetrics().height());
                switch (k) {
                case 0: // the capital is not on file
                    EXPECT_EQ(window.text(721), "Enter the capital of Mesa Verde Highlands");
                    EXPECT_EQ(map, before);
                    EXPECT_FALSE(ISCITY(FILLNDX));
                    expectLongestFits(window, 722, CITYNAME, NUMCITY);
                    break;
                case 1: // looked up, not painted
                    EXPECT_EQ(map, before);
                    EXPECT_EQ(FILLNDX, domeville);
                    break;
                default:
                    EXPECT_GT(filledPixels(map, PLAINS), 500);
                    EXPECT_EQ(FILLNDX, plainsburg);
                    EXPECT_TRUE(ignoresEscape(window));
                    break;
                }
            },
            [&](automation::Dialog&) { EXPECT_EQ(run.surface(), before); });
        pointerMovesAfter = automation::cursorPositions().size();
    });
    EXPECT_EQ(pointerMovesAfter, pointerMovesBefore); // the capital quiz leaves the pointer alone
    ASSERT_EQ(quiz.boxes.size(), 3u);
    expectBox(quiz.boxes[0], "NOWHERE is the correct answer." + NEXT, "CORRECT!");
    expectBox(quiz.boxes[1], "Domeville is the correct answer." + NEXT, "CORRECT!");
    expectBox(quiz.boxes[2], "plainsburg is the correct answer." + NEXT, "CORRECT!");
    EXPECT_EQ(quiz.score.total, "3");
    EXPECT_EQ(quiz.score.correct, "3");
    EXPECT_EQ(quiz.score.score, "100");
    expectNoProblems();
}

// The question window stands over the top rows of the map. When the marker that the question points
// at (the city asked, or the capital beside which the pointer rests) lies there, the window moves to
// the bottom edge of the map so that the marker stays in view; elsewhere it keeps its place. The
// capital quiz points at no marker and keeps its place.
TEST(Quiz, QuestionWindowNeverCoversTheMarkerItPointsAt) {
    RunOptions options = ownPlaces();
    const POINT top = {300, 8}; // under the window's usual place
    for (City2& city : options.extraCities)
        if (std::string(city.city) == "Domeville")
            city = makeCity("Domeville", top.x, top.y, DISTRICT, 3);
    struct Seen {
        RECT frame;
        RECT marker;
    };
    std::vector<Seen> seen;
    POINT mapTop = {}, mapBottom = {};
    runOrbis(options, [&](Driver& run) {
        RECT client = {};
        GetClientRect(HWNDMAIN, &client);
        mapBottom = {0, client.bottom};
        ClientToScreen(HWNDMAIN, &mapTop);
        ClientToScreen(HWNDMAIN, &mapBottom);
        const QuestionCheck look = [&](automation::Dialog& window, int) {
            const int city = ISCITY(FILLNDX) && TMODE != 2 ? FILLNDX : -1;
            Seen s = {};
            GetWindowRect(window.hwnd(), &s.frame);
            const int asked = TMODE == 2 ? cityIndex(displaytest::field(T_CITY.city)) : city;
            POINT corner = {XPOS[asked], YPOS[asked]};
            ClientToScreen(HWNDMAIN, &corner);
            s.marker = {corner.x, corner.y, static_cast<std::int16_t>(corner.x + 7),
                        static_cast<std::int16_t>(corner.y + 7)};
            seen.push_back(s);
        };
        ScriptedDraw cities;
        cities.ask({cityIndex("Domeville"), cityIndex("Quizton")}, NUMCITY);
        takeQuiz(run, 2, "2", {Answer::made(Answer::Right), Answer::made(Answer::Right)}, look);
        ScriptedDraw states;
        states.ask({DISTRICT, PLAINS}, NUMSTATE);
        takeQuiz(run, 1, "2", {Answer::made(Answer::Right), Answer::made(Answer::Right)}, look);
        ScriptedDraw capitals;
        capitals.ask({DISTRICT}, NUMSTATE);
        takeQuiz(run, 3, "1", {Answer::made(Answer::Right)}, look);
    });
    ASSERT_EQ(seen.size(), 5u);
    const auto overlaps = [](const RECT& a, const RECT& b) {
        return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
    };
    for (int k : {0, 2}) { // Domeville: asked in the city quiz, the capital of the state quiz
        SCOPED_TRACE(k);
        EXPECT_FALSE(overlaps(seen[k].frame, seen[k].marker));
        EXPECT_GT(seen[k].frame.top, (mapTop.y + mapBottom.y) / 2); // in the lower half of the map
        EXPECT_LE(seen[k].frame.bottom, mapBottom.y);
        EXPECT_EQ(seen[k].frame.left, seen[k + 1].frame.left);
    }
    for (int k : {1, 3}) { // Quizton and Plainsburg lie elsewhere: the template's place
        SCOPED_TRACE(k);
        EXPECT_FALSE(overlaps(seen[k].frame, seen[k].marker));
        EXPECT_EQ(seen[k].frame.top, mapTop.y);
    }
    EXPECT_EQ(seen[4].frame.top, mapTop.y); // the capital quiz's window over Domeville stays
    EXPECT_TRUE(overlaps(seen[4].frame, seen[0].marker));
    expectNoProblems();
}

// A state number that is not on file takes the I/O error path: the program is ending, so no further
// question is asked and no score shown.
TEST(Quiz, AsksNothingMoreAndShowsNoScoreOnceTheProgramIsEnding) {
    RunOptions options;
    options.dropStates = {3};
    QuizRun quiz;
    bool ending = false;
    runOrbis(options, [&](Driver& run) {
        ASSERT_EQ(NUMSTATE, 50);
        ScriptedDraw draw;
        draw.ask({0, 3}, NUMSTATE);
        quiz = takeQuiz(run, 1, "5", {Answer::made(Answer::Right)}, {}, {}, false);
        ending = BPROGRAMENDING != 0;
    });
    EXPECT_TRUE(ending);
    EXPECT_EQ(quiz.asked, 1);
    ASSERT_EQ(quiz.boxes.size(), 2u);
    EXPECT_EQ(quiz.boxes[0].caption, "CORRECT!");
    EXPECT_EQ(quiz.boxes[1].caption, "ORBIS ERROR");
    EXPECT_EQ(quiz.boxes[1].text.rfind("IO Error.\nError Code:  ", 0), 0u);
    expectNoProblems();
}
