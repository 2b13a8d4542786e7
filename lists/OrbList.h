// Modules ORBLIST and ORBINQ: the pick lists of cities and states and the city inquiry. The flags they
// leave for the menu commands and the information windows.
#pragma once

#include <cstdint>

extern std::int16_t CITYSELECTED;  // 1 = a city was chosen in a list
extern std::int16_t STATESELECTED; // 1 = a state was chosen (or the city window's state button pressed)
extern std::int16_t NINQTYPE;      // the pending inquiry
