// SPDX-License-Identifier: GPL-3.0-or-later
// ORBUTIL: the capital lookup.
#pragma once

#include <cstdint>

// The first city, in index order, whose CITYNAME equals the name exactly (letter case counts) and
// whose STATENO is the stateno of T_STATE; NOCITY when there is none. The caller loads T_STATE first.
std::int16_t FILLCITYCOORD(const char* name);
