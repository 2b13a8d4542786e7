// SPDX-License-Identifier: GPL-3.0-or-later
// What the quiz's own files share: the numbers of its dialog templates and controls.
#pragma once

#include "shell/Platform.h"

#include <cstdint>

namespace orbquiz {

constexpr WORD DLG_SETUP = 600;
constexpr int IDSTATEQUIZ = 601, IDCITYQUIZ = 602, IDCAPQUIZ = 603, IDCOUNT = 605, IDOKAY = 607;

constexpr WORD DLG_CITYQUES = 700, DLG_STATEQUES = 710, DLG_CAPQUES = 720, DLG_SCORE = 730;
constexpr int IDCITYANSWER = 702, IDSTATEANSWER = 712, IDCAPLABEL = 721, IDCAPANSWER = 722;
constexpr int IDTOTAL = 734, IDCORRECT = 735, IDSCORE = 736, IDSCOREOKAY = 737;

// The city whose marker the open question points at (the city quiz's highlighted city, the state
// quiz's capital beside which the pointer rests); NOCITY when the question points at none. A question
// window that would cover that marker stands at the bottom of the map instead (KEEPMARKERINVIEW).
extern std::int16_t POINTEDCITY;
void KEEPMARKERINVIEW(HWND dlg);

} // namespace orbquiz
