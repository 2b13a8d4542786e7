// SPDX-License-Identifier: GPL-3.0-or-later
// Module ORBQUIZ: the quiz. The set-up dialog "Type of Quiz" picks the kind of quiz and the number of
// questions, MAKEQUES draws the question order, and one loop per kind asks the questions over the map
// (a highlighted city, a painted-over state, a state's capital) and ends with the "Score" dialog.
//
// All quiz state is global and lives for the whole run. The Take a Quiz command of the map window
// runs the set-up dialog and then, by TMODE, MAKEQUES and the loop of that kind.
#pragma once

#include "app/Dialogs.h"
#include "app/Globals.h"
#include "app/Templates.h"

#include <cstddef>
#include <cstdint>

// ---- Set-up and draw ----
extern std::int16_t TMODE;      // 0 = no quiz, 1 = states, 2 = cities, 3 = capitals; kept between quizzes
extern std::int16_t NUMQ;       // number of questions asked for
extern std::int16_t BQUIZDLGOK; // 1 = the set-up was left by Okay with an acceptable count

inline constexpr int MAXQUES = 51;             // the most questions of any quiz: the slots of QSEL
inline constexpr std::int16_t NOQUESTION = 999; // an empty slot of QSEL
extern std::int16_t QSEL[MAXQUES];             // slot k: the pool index asked as question k + 1

// ---- Rounds ----
extern std::int16_t CRCT; // correct answers of the running quiz
extern char ANS[22];       // the answer typed in the last question window
extern char CURRSTATE[22]; // the state named in the capital question

// Fills QSEL slots 0 .. NUMQ - 1 with NUMQ distinct indices of a pool of n, in random order; the
// other slots hold NOQUESTION. Draws nothing when NUMQ is 0 or below, and never more than the pool
// or the slots hold.
void MAKEQUES(std::int16_t n);
// 1 when the index stands in one of the slots 0 .. NUMQ - 1 of QSEL.
BOOL SELECTED(std::int16_t index);

// The three quizzes over the map window; each ends with the Score dialog.
void DOCITYQUES(HWND wnd);
void DOSTATEQUES(HWND wnd);
void DOCAPQUES(HWND wnd);

// The final score as the Score dialog shows it: "100" when every question was answered right, else
// the percentage to two significant digits ("33", "8.3", "5", "0"), written the same in every locale.
// `out` holds at least 8 bytes.
void SCORETEXT(char* out, std::size_t size, std::int16_t correct, std::int16_t total);

// ---- The clock and the generator of the draw ----
// The draw seeds the generator from the low 16 bits of QUIZCLOCK's time in seconds and takes numbers
// 0 .. 32767 from QUIZRANDOM. They are the program's own unless a test puts others in their place.
extern long (*QUIZCLOCK)();
extern void (*QUIZSEED)(unsigned seed);
extern int (*QUIZRANDOM)();
// The program's own clock (the time of day) and generator.
long QUIZTIME();
void QUIZSRAND(unsigned seed);
int QUIZRAND();
