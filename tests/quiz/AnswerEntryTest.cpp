// SPDX-License-Identifier: GPL-3.0-or-later
// The answer box by every way text reaches it (typed, Ctrl+V, the context menu's Paste, a middle
// click, a drop, an input method): it keeps one line as wide as the box, composed, with nothing it
// cannot hold, and the answer judged is what it showed.
#include "tests/quiz/QuizHelpers.h"

#include "tests/support/EntryWays.h"

#include <gtest/gtest.h>

using namespace quiztest;
using namespace entrytest;

namespace {

// Enter ends the question, so a typed answer holds no line break.
QString offerFor(Way way) {
    QString offer = QString::fromLatin1(wayName(way)) + u' ' + hostileText();
    if (way == Way::Typing)
        for (const char16_t brk : {u'\r', u'\n', u'\u2028', u'\u2029'})
            offer.remove(QChar(brk));
    return offer;
}

} // namespace

TEST(QuizAnswer, EveryWayKeepsOneComposedLineAsWideAsTheBoxAndIsJudgedAsShown) {
    std::vector<std::string> shown;
    QuizRun quiz;
    runOrbis({}, [&](Driver& run) {
        std::vector<Answer> answers;
        for (Way way : allWays())
            answers.push_back(Answer::enteredBy([&shown, way](automation::Dialog& window, int id) {
                SCOPED_TRACE(wayName(way));
                QWidget* box = window.widget(id);
                enterBy(way, box, offerFor(way));
                window.settle();
                const QString expected =
                    expectedResult(way, QString(), offerFor(way), {32767, false, qobject_cast<QLineEdit*>(box)});
                EXPECT_EQ(shownText(box).toStdString(), expected.toStdString());
                EXPECT_GT(expected.size(), 12);
                shown.push_back(storedForm(expected));
            }));
        quiz = takeQuiz(run, 2, "6", answers);
    });
    ASSERT_EQ(shown.size(), 6u);
    ASSERT_EQ(quiz.boxes.size(), 6u);
    for (std::size_t k = 0; k < shown.size(); ++k) {
        SCOPED_TRACE(wayName(allWays()[k]));
        const std::string answer = shown[k].substr(0, 19); // as the city field is compared
        EXPECT_EQ(quiz.boxes[k].text.rfind(answer + " is incorrect.\n", 0), 0u) << quiz.boxes[k].text;
    }
}
