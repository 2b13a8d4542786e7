// SPDX-License-Identifier: GPL-3.0-or-later
#include "edit/StateFields.h"

namespace orbedit {

void prepareStateFields(HWND dlg, int base) {
    giveFont(dlg, base + STATENAMEID, base + STATELASTFIELDID);
    if (base == ADDSTATEBASE) {
        limitText(dlg, base + STATENAMEID, STATENAMESTORED);
        limitText(dlg, base + STATECAPITALID, STATECAPITALSTORED);
    }
    for (const Field& f : STATEFIELDS)
        limitText(dlg, base + f.id, f.stored);
}

void readStateFields(HWND dlg, int base, State2& state) {
    for (const Field& f : STATEFIELDS)
        readText(dlg, base + f.id, stateField(state, f), f.width, f.stored);
}

// Without a capital on file the dialog stays where the template puts it.
void placeByCapital(HWND dlg) {
    if (ISCITY(FILLNDX))
        app::placeBeside(dlg, XPOS[FILLNDX], BESIDE, 166, 218);
}

} // namespace orbedit
