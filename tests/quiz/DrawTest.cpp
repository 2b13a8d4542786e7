// SPDX-License-Identifier: GPL-3.0-or-later
// The question draw: every index of a pool drawn once when the whole pool is asked, the order fixed by
// the second the draw starts in, the generator's range and the candidate formula at its ends, and
// nothing drawn for a count of 0 or below.
#include "tests/quiz/QuizHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <numeric>
#include <vector>

using namespace quiztest;

namespace {

std::vector<int> drawn() { return std::vector<int>(QSEL, QSEL + MAXQUES); }

std::vector<int> draw(int count, int n) {
    NUMQ = static_cast<std::int16_t>(count);
    MAKEQUES(static_cast<std::int16_t>(n));
    return drawn();
}

} // namespace

TEST(QuestionDraw, WholePoolGivesEveryIndexOnceAndLeavesTheRestEmpty) {
    for (int n : {1, 2, 7, 40, 51}) {
        for (long clock : {0L, 1L, 65535L, 1734567890L}) {
            SCOPED_TRACE(testing::Message() << "pool " << n << ", clock " << clock);
            ScriptedDraw fixed(clock);
            std::vector<int> order = draw(n, n);
            std::vector<int> asked(order.begin(), order.begin() + n);
            std::sort(asked.begin(), asked.end());
            std::vector<int> every(static_cast<std::size_t>(n));
            std::iota(every.begin(), every.end(), 0);
            EXPECT_EQ(asked, every);
            EXPECT_TRUE(std::all_of(order.begin() + n, order.end(), [](int s) { return s == NOQUESTION; }));
        }
    }
}

TEST(QuestionDraw, PartOfAPoolHasNoRepeatsAndStaysInTheRange) {
    ScriptedDraw fixed(4242);
    const std::vector<int> order = draw(51, 246);
    std::vector<int> asked(order.begin(), order.end());
    EXPECT_TRUE(std::all_of(asked.begin(), asked.end(), [](int s) { return s >= 0 && s < 246; }));
    std::sort(asked.begin(), asked.end());
    EXPECT_EQ(std::adjacent_find(asked.begin(), asked.end()), asked.end());
}

// The seed is the low 16 bits of the time in seconds: the same second gives the same order, and so
// does a time 65536 seconds later; the next second gives another.
TEST(QuestionDraw, SameSecondGivesTheSameOrder) {
    std::vector<int> first, again, later, next;
    {
        ScriptedDraw fixed(1734567890);
        first = draw(20, 246);
        again = draw(20, 246);
    }
    {
        ScriptedDraw fixed(1734567890 + 65536);
        later = draw(20, 246);
    }
    {
        ScriptedDraw fixed(1734567891);
        next = draw(20, 246);
    }
    EXPECT_EQ(first, again);
    EXPECT_EQ(first, later);
    EXPECT_NE(first, next);

    // With the program's own clock: two draws that start in the same second.
    for (int attempt = 0; attempt < 5; ++attempt) {
        const std::time_t before = std::time(nullptr);
        const std::vector<int> one = draw(20, 246);
        const std::vector<int> two = draw(20, 246);
        if (std::time(nullptr) != before)
            continue;
        EXPECT_EQ(one, two);
        return;
    }
    ADD_FAILURE() << "no two draws within one second";
}

TEST(QuestionDraw, GeneratorGivesNumbersFrom0To32767) {
    QUIZSRAND(12345);
    int lowest = 32767, highest = 0;
    for (int i = 0; i < 200000; ++i) {
        const int r = QUIZRAND();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, 32767);
        lowest = std::min(lowest, r);
        highest = std::max(highest, r);
    }
    EXPECT_LT(lowest, 16);
    EXPECT_GT(highest, 32750);
}

// The candidate (n x r) / 32768 at the ends of the generator's range, and a repeat drawn again.
TEST(QuestionDraw, CandidateFormulaAndRepeatsDrawnAgain) {
    ScriptedDraw script;
    script.numbers({32767, 0, 32767, numberFor(7, 51), 0, numberFor(8, 51)});
    const std::vector<int> order = draw(4, 51);
    EXPECT_EQ(std::vector<int>(order.begin(), order.begin() + 4), (std::vector<int>{50, 0, 7, 8}));
}

TEST(QuestionDraw, NothingDrawnForACountOf0OrBelow) {
    for (int count : {0, -3}) {
        SCOPED_TRACE(count);
        ScriptedDraw script;
        script.numbers({5, 6, 7});
        const std::vector<int> order = draw(count, 51);
        EXPECT_TRUE(std::all_of(order.begin(), order.end(), [](int s) { return s == NOQUESTION; }));
    }
}
