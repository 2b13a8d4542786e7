// SPDX-License-Identifier: GPL-3.0-or-later
// The procedure instances of the dialog table, made where every module of the program is linked.
#include "shell/Orbis.h"

void MAKEPROCINSTANCES() {
#define ORBIS_MAKE_INSTANCE(instance, procedure) instance = MakeProcInstance(procedure, HINST);
    ORBIS_DIALOGS(ORBIS_MAKE_INSTANCE)
#undef ORBIS_MAKE_INSTANCE
}
