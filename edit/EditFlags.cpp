#include "edit/OrbEdit.h"

std::int16_t BUTCOLOR = 0;
