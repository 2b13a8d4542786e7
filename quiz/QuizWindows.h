// SPDX-License-Identifier: GPL-3.0-or-later
// What the quiz's own files share: the numbers of its dialogs' controls.
#pragma once

#include "app/Platform.h"

#include <cstdint>

namespace orbquiz {

constexpr int IDSTATEQUIZ = 601, IDCITYQUIZ = 602, IDCAPQUIZ = 603, IDCOUNT = 605, IDOKAY = 607;

constexpr int IDCITYANSWER = 702, IDSTATEANSWER = 712, IDCAPLABEL = 721, IDCAPANSWER = 722;
constexpr int IDTOTAL = 734, IDCORRECT = 735, IDSCORE = 736, IDSCOREOKAY = 737;

// The city whose marker the open question points at (the city quiz's highlighted city, the state
// quiz's capital beside which the pointer rests); NOCITY when the question points at none. A question
// window that would cover that marker stands at the bottom of the map instead (KEEPMARKERINVIEW).
extern std::int16_t POINTEDCITY;
void KEEPMARKERINVIEW(HWND dlg);

} // namespace orbquiz
