// The dictionary of the Orbis database, as the tests write it into their temporary directories.
#pragma once

#include "geodata/OrbisDictionary.h"
