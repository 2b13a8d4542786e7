// SPDX-License-Identifier: GPL-3.0-or-later
// The globals of module ORBQUIZ with their values at program start.
#include "quiz/OrbQuiz.h"

std::int16_t TMODE = 0;
std::int16_t NUMQ = 0;
std::int16_t BQUIZDLGOK = 0;
std::int16_t QSEL[MAXQUES] = {};
std::int16_t CRCT = 0;
char ANS[22] = {};
char CURRSTATE[22] = {};
