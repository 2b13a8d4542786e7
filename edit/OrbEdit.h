// Module ORBEDIT: adding, updating and deleting cities and states, the marker colour chooser and the
// notes editor. The colour that the colour dialog leaves for the Button Color command.
#pragma once

#include <cstdint>

extern std::int16_t BUTCOLOR; // marker colour index 0..5
