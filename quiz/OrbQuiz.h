// Module ORBQUIZ: the quiz. The quiz type that its set-up dialog leaves for the Take a Quiz command.
#pragma once

#include <cstdint>

extern std::int16_t TMODE; // 0 = no quiz, 1 = states, 2 = cities, 3 = capitals
