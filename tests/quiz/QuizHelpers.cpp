// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/quiz/QuizHelpers.h"

#include "tests/display/DisplayHelpers.h"

#include <gtest/gtest.h>

#include <cctype>
#include <stdexcept>

namespace quiztest {

namespace {

// Free functions take no object, so the script lives at file level and every ScriptedDraw shares
// it. A newer one discards the numbers an older one had left.
std::deque<int> pendingNumbers;
long fixedClock = 0;

long scriptedClock() { return fixedClock; }

// Numbers leave in the order they were queued. Once the queue is empty each call goes to QUIZRAND,
// so a test need script only the first questions.
int scriptedRandom() {
    if (pendingNumbers.empty())
        return QUIZRAND();
    const int r = pendingNumbers.front();
    pendingNumbers.pop_front();
    return r;
}

bool inSea(int x, int y) {
    // From -1 to 6 this checks 8 by 8 pixels: the 7 by 7 marker and a one-pixel edge above and to
    // the left.
    for (int dy = -1; dy < 7; ++dy)
        for (int dx = -1; dx < 7; ++dx)
            if (regionAt(x + dx, y + dy) != 255)
                return false;
    return true;
}

// The square around a marker at (x, y), with a margin, lies in the state, and the fill's seed on land.
bool wellInside(int x, int y, int stateno) {
    for (int dy = -4; dy < 10; ++dy)
        for (int dx = -4; dx < 10; ++dx)
            if (regionAt(x + dx, y + dy) != stateno)
                return false;
    // The region number alone doesn't show what colour the map has there, so the seed pixel is
    // checked in the picture too.
    return displaytest::at(mapPicture(), x - 1, y - 1) == LANDGREEN;
}

// The answer box has its window's number plus 2, as 702 in window 700; the default serves CAPQUES.
int answerControl(WORD question) {
    switch (question) {
    case CITYQUES:
        return 702;
    case STATEQUES:
        return 712;
    default:
        return 722;
    }
}

WORD questionTemplate(int kind) {
    switch (kind) {
    case 1:
        return STATEQUES;
    case 2:
        return CITYQUES;
    default:
        return CAPQUES;
    }
}

// Except for Given, the text comes from the record of the current question, so this must run once
// that question's window is open, not when the answers are queued.
std::string typedText(const Answer& answer, WORD question) {
    std::string name = expectedName(question);
    switch (answer.form) {
    case Answer::Given:
        return answer.text;
    case Answer::Right:
        return name;
    case Answer::Upper:
        // The cast to unsigned char matters because toupper is undefined for negative char values.
        for (char& c : name)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return name;
    case Answer::Lower:
        for (char& c : name)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return name;
    case Answer::LeadingBlank:
        return " " + name;
    }
    return answer.text;
}

} // namespace

std::string expectedName(WORD question) {
    switch (question) {
    case CITYQUES:
        return displaytest::field(T_CITY.city);
    case STATEQUES:
        return displaytest::field(T_STATE.state);
    default:
        return displaytest::field(T_STATE.capital);
    }
}

ScriptedDraw::ScriptedDraw(long clock) {
    fixedClock = clock;
    pendingNumbers.clear();
    QUIZCLOCK = scriptedClock;
    QUIZRANDOM = scriptedRandom;
}

// Puts the program's own clock and generator back, so that later draws are not scripted.
ScriptedDraw::~ScriptedDraw() {
    QUIZCLOCK = QUIZTIME;
    QUIZRANDOM = QUIZRAND;
    pendingNumbers.clear();
}

// Here n must be the size of the pool really drawn from, or the numbers lead to other indices.
void ScriptedDraw::ask(const std::vector<int>& indices, int n) {
    for (int index : indices)
        pendingNumbers.push_back(numberFor(index, n));
}

void ScriptedDraw::numbers(const std::vector<int>& r) { pendingNumbers.insert(pendingNumbers.end(), r.begin(), r.end()); }

// Rounds index x 32768 / n up, giving the smallest r that fits. For index 7 of 51: 229426 / 51
// gives 4498, and 51 x 4498 / 32768 is 7, while 4497 would still give 6.
int numberFor(int index, int n) { return (index * 32768 + n - 1) / n; }

POINT seaPlace(int which) {
    static const POINT places[] = {{20, 100}, {40, 130}, {20, 160}, {60, 190}, {580, 250}, {600, 300}};
    const POINT p = places[which];
    // Checked against the map on each call, so a place that is no longer sea stops the test at
    // once. The index must be 0 to 5.
    if (!inSea(p.x, p.y))
        throw std::runtime_error("a sea place of the tests is not in the sea on the map");
    return p;
}

POINT placeInside(int stateno) {
    // The limits keep the square that wellInside reads, from -4 to +9, within the 640 by 400 map:
    // x reaches 638 and y 398 at most.
    for (int y = 5; y < 390; ++y)
        for (int x = 5; x < 630; ++x)
            if (wellInside(x, y, stateno))
                return {static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
    throw std::runtime_error("no place for a marker inside state " + std::to_string(stateno));
}

const char* colourPicture(int colour) {
    static const char* const names[] = {"cityred", "cityblue", "citypurp", "citylblu", "cityyell", "citygray"};
    return names[colour];
}

bool showsMarker(const QImage& surface, int city, const char* picture) {
    return displaytest::showsPicture(surface, XPOS[city], YPOS[city], displaytest::picture(picture));
}

int filledPixels(const QImage& surface, int stateno) {
    int n = 0;
    // A pixel counts only if it was land green on the plain map, so anything else drawn within the
    // state is left out.
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 640; ++x)
            if (regionAt(x, y) == stateno && displaytest::at(surface, x, y) == FILLGREEN &&
                displaytest::at(mapPicture(), x, y) == LANDGREEN)
                ++n;
    return n;
}

POINT besideMarker(int city) {
    POINT p = {static_cast<std::int16_t>(XPOS[city] + 6), static_cast<std::int16_t>(YPOS[city] + 6)};
    ClientToScreen(HWNDMAIN, &p);
    return p;
}

// The handlers for questions, result boxes and score are all queued before the menu command starts
// the quiz. They share ownership of the result, so one that is still queued when the quiz stops
// early holds no dangling reference.
QuizRun takeQuiz(Driver& run, int kind, const std::string& count, const std::vector<Answer>& answers,
                 const QuestionCheck& check, const ScoreCheck& scoreCheck, bool score) {
    auto result = std::make_shared<QuizRun>();
    // The list of message boxes keeps growing through a run; this mark separates the boxes of this
    // quiz from earlier ones.
    const std::size_t boxesBefore = automation::messageBoxes().size();
    // With kind 0 the set-up's choice is left alone, so TMODE, read before the set-up opens, tells
    // which window to expect.
    const WORD question = questionTemplate(kind != 0 ? kind : TMODE);
    const int answerId = answerControl(question);
    for (std::size_t k = 0; k < answers.size(); ++k) {
        const Answer answer = answers[k];
        run.onDialog(question, [result, check, answer, answerId, question, k](automation::Dialog& window) {
            ++result->asked;
            // The check runs before anything is typed, so it may fill the answer box itself;
            // setText then replaces that.
            if (check)
                check(window, static_cast<int>(k));
            if (answer.closeWindow) {
                window.closeWindow();
            } else {
                if (answer.enter)
                    answer.enter(window, answerId);
                else
                    window.setText(answerId, typedText(answer, question));
                window.pressEnter();
            }
        });
        automation::onMessageBox([reply = answer.reply](automation::MessageBoxView& box) {
            // Reply 0 presses nothing and leaves the box to the time limit.
            if (reply != 0)
                box.press(reply);
        });
    }
    if (score)
        run.onDialog(SCORE, [result, scoreCheck](automation::Dialog& window) {
            result->score = {true, window.text(734), window.text(735), window.text(736)};
            if (scoreCheck)
                scoreCheck(window);
            window.click(737);
        });
    run.commandInto(IDM_QUIZ, SETUP, [kind, count](automation::Dialog& setup) {
        // The kind buttons are 601 to 603, so kind 2 clicks 602.
        if (kind != 0)
            setup.click(600 + kind);
        setup.setText(605, count);
        setup.click(607);
    });
    const auto& boxes = automation::messageBoxes();
    // Takes every box since the mark, including an error box that ended the quiz, so there can be
    // more boxes than questions asked.
    result->boxes.assign(boxes.begin() + static_cast<long>(boxesBefore), boxes.end());
    return *result;
}

} // namespace quiztest
