/*
 * Gives the quiz kind its value at program start, no quiz.
 */
#include "quiz/OrbQuiz.h"

std::int16_t TMODE = 0;
