// SPDX-License-Identifier: GPL-3.0-or-later
// The dictionary of the Orbis database, as the tests write it into their temporary directories.
#pragma once

#include "geodata/OrbisDictionary.h"
