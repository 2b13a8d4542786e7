// SPDX-License-Identifier: GPL-3.0-or-later
// The final score: "100" for all right, else two significant digits in fixed notation, the same in a
// locale that writes a decimal comma as in the C locale; and the Score window of a real quiz in that
// locale.
#include "tests/quiz/QuizHelpers.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>

using namespace quiztest;

namespace {

std::string score(int correct, int total) {
    char text[16];
    SCORETEXT(text, sizeof text, static_cast<std::int16_t>(correct), static_cast<std::int16_t>(total));
    return text;
}

// Sets the process locale to one that writes a decimal comma for as long as it lives; the test fails
// when no such locale can be set (scripts/deps installs them all).
class CommaLocale {
public:
    CommaLocale() {
        const char* old = std::setlocale(LC_ALL, nullptr);
        previous_ = old != nullptr ? old : "C";
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"}) {
            if (std::setlocale(LC_ALL, name) != nullptr) {
                set_ = true;
                break;
            }
        }
    }
    ~CommaLocale() { std::setlocale(LC_ALL, previous_.c_str()); }
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

    // The locale is in force: the C library writes 8.3 as "8,3".
    bool writesComma() const {
        char text[16];
        std::snprintf(text, sizeof text, "%.2g", 8.333);
        return set_ && std::string(text) == "8,3";
    }

private:
    std::string previous_;
    bool set_ = false;
};

struct ScoreCase {
    int correct, total;
    const char* text;
};

const ScoreCase SCORES[] = {
    {1, 3, "33"}, {2, 3, "67"},   {1, 12, "8.3"}, {1, 20, "5"},   {0, 5, "0"},    {3, 3, "100"},
    {20, 20, "100"}, {0, 0, "100"}, {50, 51, "98"}, {1, 51, "2"},  {2, 51, "3.9"}, {0, -3, "0"},
};

void expectScores() {
    for (const ScoreCase& c : SCORES) {
        SCOPED_TRACE(testing::Message() << c.correct << " of " << c.total);
        EXPECT_EQ(score(c.correct, c.total), c.text);
    }
    // 1 of 16 is 6.25: a tie at the second digit goes to one of its two neighbours.
    const std::string tie = score(1, 16);
    EXPECT_TRUE(tie == "6.2" || tie == "6.3") << tie;
}

} // namespace

TEST(FinalScore, TwoSignificantDigitsInFixedNotation) { expectScores(); }

TEST(FinalScore, SameWithALocaleThatWritesADecimalComma) {
    CommaLocale comma;
    ASSERT_TRUE(comma.writesComma()) << "no locale with a decimal comma could be set (locales-all)";
    expectScores();
}

// A state quiz of 12 questions, the first answered right and the rest wrong, under the comma locale.
TEST(FinalScore, ScoreWindowOfAQuizInALocaleThatWritesADecimalComma) {
    CommaLocale comma;
    ASSERT_TRUE(comma.writesComma()) << "no locale with a decimal comma could be set (locales-all)";
    QuizRun quiz;
    runOrbis({}, [&](Driver& run) {
        ScriptedDraw draw;
        std::vector<Answer> answers = {Answer::made(Answer::Right)};
        for (int k = 1; k < 12; ++k)
            answers.push_back(Answer::typed("Atlantis"));
        quiz = takeQuiz(run, 1, "12", answers);
    });
    EXPECT_EQ(quiz.asked, 12);
    EXPECT_EQ(quiz.score.total, "12");
    EXPECT_EQ(quiz.score.correct, "1");
    EXPECT_EQ(quiz.score.score, "8.3");
    EXPECT_TRUE(automation::problems().empty()) << automation::problems().front();
}
