// SPDX-License-Identifier: GPL-3.0-or-later
// The random draw of the question order, with the program's own generator. The C library's rand()
// is not used: here it reaches 2^31 - 1, and the candidate (n x r) / 32768 needs r within 0 .. 32767.
#include "quiz/OrbQuiz.h"

#include <ctime>

namespace {

std::uint32_t generatorState = 1;

} // namespace

long QUIZTIME() { return static_cast<long>(std::time(nullptr)); }

// A linear congruential generator; of each step the bits 16 .. 30 are given, 0 .. 32767.
void QUIZSRAND(unsigned seed) { generatorState = seed; }

int QUIZRAND() {
    generatorState = generatorState * 1103515245u + 12345u;
    return static_cast<int>((generatorState >> 16) & 0x7FFFu);
}

long (*QUIZCLOCK)() = QUIZTIME;
void (*QUIZSEED)(unsigned seed) = QUIZSRAND;
int (*QUIZRANDOM)() = QUIZRAND;

BOOL SELECTED(std::int16_t index) {
    const int used = NUMQ < MAXQUES ? NUMQ : MAXQUES;
    for (int k = 0; k < used; ++k)
        if (QSEL[k] == index)
            return 1;
    return 0;
}

// Draws again until the candidate is new. The set-up keeps NUMQ within the pool and the slots; a
// larger NUMQ still draws no more than both hold, so that the draw always ends.
void MAKEQUES(std::int16_t n) {
    for (std::int16_t& slot : QSEL)
        slot = NOQUESTION;
    QUIZSEED(static_cast<unsigned>(QUIZCLOCK()) & 0xFFFFu);
    int count = NUMQ < MAXQUES ? NUMQ : MAXQUES;
    if (count > n)
        count = n;
    for (int i = 0; i < count;) {
        const std::int32_t r = QUIZRANDOM() & 0x7FFF;
        const auto candidate = static_cast<std::int16_t>(static_cast<std::int32_t>(n) * r / 32768);
        if (SELECTED(candidate))
            continue;
        QSEL[i++] = candidate;
    }
}
