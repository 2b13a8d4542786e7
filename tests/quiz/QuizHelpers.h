// SPDX-License-Identifier: GPL-3.0-or-later
// What the quiz tests share: a draw that asks the questions a test chooses, places of the tests' own
// cities on the map, and one quiz taken from the menu through its windows, with what they showed.
#pragma once

#include "tests/shell/Harness.h"

#include "quiz/OrbQuiz.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quiztest {

using namespace orbistest;

// The numbers the draw takes from the generator, given by a test; once they run out the program's own
// generator goes on. The clock is fixed while it is in place.
class ScriptedDraw {
public:
    explicit ScriptedDraw(long clock = 1000);
    ~ScriptedDraw();
    ScriptedDraw(const ScriptedDraw&) = delete;
    ScriptedDraw& operator=(const ScriptedDraw&) = delete;

    // The draw of a pool of n asks these pool indices first, in this order.
    void ask(const std::vector<int>& indices, int n);
    void numbers(const std::vector<int>& r);
};

// A number r of the generator whose candidate (n x r) / 32768 is the index.
int numberFor(int index, int n);

// Places in the sea for cities of the tests' own, whose markers no shipped marker can cover, and a
// place inside a state where a fill seeded beside the marker paints that state.
POINT seaPlace(int which);
POINT placeInside(int stateno);

// The map window's surface shows the picture of the city's marker: its colour, or highlighted.
bool showsMarker(const QImage& surface, int city, const char* picture);
const char* colourPicture(int colour);
// Map pixels of the state painted over in the fill's dark green where the map shows land.
int filledPixels(const QImage& surface, int stateno);

// The screen point just past the lower right corner of the city's marker.
POINT besideMarker(int city);

constexpr WORD SETUP = 600, CITYQUES = 700, STATEQUES = 710, CAPQUES = 720, SCORE = 730;

// What is typed in a question window: the text as given, or made from the expected name that the
// question's record holds (T_CITY's city, T_STATE's state or capital).
struct Answer {
    enum Form { Given, Right, Upper, Lower, LeadingBlank };
    Form form = Given;
    std::string text;
    bool closeWindow = false; // the window manager's close instead of Enter
    int reply = IDYES;        // the button pressed in the result box; 0: none (the time limit ends it)
    // Puts the answer into the answer box some other way than Automation's typing (Enter follows).
    std::function<void(automation::Dialog&, int answerId)> enter;

    static Answer typed(const std::string& text, int reply = IDYES) { return {Given, text, false, reply, {}}; }
    static Answer made(Form form, int reply = IDYES) { return {form, "", false, reply, {}}; }
    static Answer closed(int reply = IDYES) { return {Given, "", true, reply, {}}; }
    static Answer enteredBy(std::function<void(automation::Dialog&, int)> enter) {
        return {Given, "", false, IDYES, std::move(enter)};
    }
};

// The name a question of that window expects, from the record it has read.
std::string expectedName(WORD question);

struct Score {
    bool shown = false;
    std::string total, correct, score;
};

struct QuizRun {
    int asked = 0;                                   // question windows that opened
    std::vector<automation::MessageBoxRecord> boxes; // the result boxes, in order
    Score score;
};

// Called in each question window as it opens (k counts from 0), before it is answered.
using QuestionCheck = std::function<void(automation::Dialog&, int k)>;
using ScoreCheck = std::function<void(automation::Dialog&)>;

// Takes a quiz from the menu: in the set-up clicks the kind (1 states, 2 cities, 3 capitals; 0 none,
// so that TMODE decides), types the count and presses Okay; answers the questions in order; reads and
// closes the Score dialog unless `score` is false (then none may open).
QuizRun takeQuiz(Driver& run, int kind, const std::string& count, const std::vector<Answer>& answers,
                 const QuestionCheck& check = {}, const ScoreCheck& scoreCheck = {}, bool score = true);

} // namespace quiztest
