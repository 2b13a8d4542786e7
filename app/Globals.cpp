// SPDX-License-Identifier: GPL-3.0-or-later
#include "lists/OrbList.h"

std::int16_t CITYSELECTED = 0;
std::int16_t STATESELECTED = 0;
std::int16_t NINQTYPE = 0;
