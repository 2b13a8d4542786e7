// SPDX-License-Identifier: GPL-3.0-or-later
// The globals of module ORBIS with their values at program start, and the reset of every global of
// the program.
#include "shell/Orbis.h"

#include "edit/OrbEdit.h"
#include "lists/OrbInq.h"
#include "quiz/OrbQuiz.h"

#include <cstring>

HBITMAP HABOUTBMP = 0;

char CCWD[CCWDSIZE] = {};
LOGFONT CURSFONT = {};
HFONT HOLDSFONT = 0;
HMENU HMENUBAR = 0;
HMENU HMENUPOPUP = 0;
std::int16_t BFIRSTTIME = 1;

void ORBISRESETGLOBALS() {
    APPRESETGLOBALS();
    HABOUTBMP = 0;
    std::memset(CCWD, 0, sizeof CCWD);
    CURSFONT = LOGFONT{};
    HOLDSFONT = 0;
    HMENUBAR = HMENUPOPUP = 0;
    BFIRSTTIME = 1;
    LLOWRNG = LHIGHRNG = LINC = 0;
    CLOWRNG[0] = CHIGHRNG[0] = CINC[0] = '\0';
    NSAVSTNO = 0;
    TMODE = 0;
    ORBEDITRESETGLOBALS();
}
