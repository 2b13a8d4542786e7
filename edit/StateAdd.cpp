// SPDX-License-Identifier: GPL-3.0-or-later
// Add State (template 120, command 510): a new state with all its fields, numbered NUMSTATE and
// appended to the state names. It requires a capital and a name that no state on file has and that
// the city lists can tell apart from a city's name.
#include "app/Capacities.h"
#include "edit/OrbEdit.h"
#include "edit/StateFields.h"

#include <cstring>

using namespace orbedit;

namespace {

constexpr int IDNAME = ADDSTATEBASE + STATENAMEID, IDCAPITAL = ADDSTATEBASE + STATECAPITALID, IDSAVE = 134,
              IDCANCELADD = 135;

// A state of that name is on file, letter case ignored: the state list reads a state by its name,
// so a second one of a name could never be picked apart from the first.
bool onFile(const char* name) {
    for (std::int16_t i = 0; i < NUMSTATE; ++i)
        if (sameIgnoringCase(STATENAME[i], name, sizeof STATENAME[i]))
            return true;
    return false;
}

} // namespace

BOOL SAVESTATEINFO(HWND dlg) {
    char capital[STATECAPITALSTORED + 1] = {};
    GetDlgItemText(dlg, IDCAPITAL, capital, sizeof capital);
    if (capital[0] == '\0') {
        refuse(dlg, "You must enter a capital city");
        return 0;
    }
    char name[STATENAMESTORED + 1] = {};
    GetDlgItemText(dlg, IDNAME, name, sizeof name);
    if (name[0] == '\0') {
        refuse(dlg, "You must enter a state.");
        return 0;
    }
    // The lists show a city as "city,  state" and split the line at its last ",  ": a state name
    // holding one could never be found again from its cities' lines.
    if (std::strstr(name, ",  ") != nullptr) {
        refuse(dlg, "A state name cannot hold a comma followed by two blanks.");
        return 0;
    }
    if (onFile(name)) {
        refuse(dlg, "State already on file.");
        return 0;
    }
    // Command 510 opens the dialog only while the names have room; a full table stores nothing.
    if (NUMSTATE >= MAXSTATE) {
        refuse(dlg, STATELIMITTEXT);
        return 0;
    }
    readStateFields(dlg, ADDSTATEBASE, T_STATE);
    putText(T_STATE.capital, sizeof T_STATE.capital, STATECAPITALSTORED, capital);
    putText(T_STATE.state, sizeof T_STATE.state, STATENAMESTORED, name);
    T_STATE.stateno = NUMSTATE;
    putText(STATENAME[NUMSTATE], sizeof STATENAME[NUMSTATE], STATENAMESTORED, name);
    NUMSTATE = static_cast<std::int16_t>(NUMSTATE + 1);
    ADDSTATEIO();
    return 1;
}

BOOL ADDSTATEDLGPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM /*lParam*/) {
    switch (msg) {
    case WM_INITDIALOG:
        prepareStateFields(dlg, ADDSTATEBASE);
        // Sized as Update State is: a fixed size in pixels would cut off Save and Cancel with this
        // platform's font.
        placeByCapital(dlg);
        return 1;
    case WM_COMMAND:
        if (wParam == IDSAVE) {
            if (SAVESTATEINFO(dlg))
                PostMessage(dlg, WM_CLOSE, 0, 0);
        } else if (wParam == IDCANCELADD) {
            PostMessage(dlg, WM_CLOSE, 0, 0);
        }
        // Escape's Cancel (id 2) leaves the dialog open.
        return 1;
    case WM_CLOSE:
        EndDialog(dlg, 0);
        return 1;
    default:
        return 0;
    }
}
