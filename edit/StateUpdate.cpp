// SPDX-License-Identifier: GPL-3.0-or-later
// Update State (template 140): the descriptive fields of the state that the state list picked (its
// record in T_STATE), with the state painted over on the map and its capital highlighted while the
// dialog is open. Its name, number and capital cannot be changed.
#include "edit/OrbEdit.h"
#include "edit/StateFields.h"

using namespace orbedit;

namespace {

// The District of Columbia has no outline of its own on the map and is never painted over.
constexpr std::int16_t UNFILLEDSTATE = 19;

constexpr int IDNAME = UPDSTATEBASE + STATENAMEID, IDCAPITAL = UPDSTATEBASE + STATECAPITALID, IDSAVE = 154,
              IDCANCELUPD = 155;

} // namespace

// The capital is looked up for every state, the District of Columbia too, so that its marker is the
// one highlighted and the dialog is placed by it; only the fill is left out for that state. A capital
// that is not among the cities on file gives no highlight and no fill.
void SETUPSTATEUPD(HWND wnd) {
    char capital[sizeof T_STATE.capital + 1];
    putText(capital, sizeof capital, sizeof T_STATE.capital, T_STATE.capital);
    FILLNDX = FILLCITYCOORD(capital);
    const bool highlight = ISCITY(FILLNDX);
    FILLSTATE = (highlight && T_STATE.stateno != UNFILLEDSTATE) ? 1 : 0;
    if (highlight)
        SEL[FILLNDX] = 1;
    repaintMap(wnd);

    RUNDIALOG(DLG_UPDSTATE, wnd, LPUPDSTATEPROC);

    FILLSTATE = 0;
    STATESELECTED = 0;
    if (ISCITY(FILLNDX))
        SEL[FILLNDX] = 0;
    repaintMap(wnd);
}

void STATEUPDDLGITEMS(HWND dlg) {
    showField(dlg, IDNAME, T_STATE.state, sizeof T_STATE.state);
    showField(dlg, IDCAPITAL, T_STATE.capital, sizeof T_STATE.capital);
    for (const Field& f : STATEFIELDS)
        showField(dlg, UPDSTATEBASE + f.id, stateField(T_STATE, f), f.width);
}

// The name and the capital stay exactly as read; so do the state's number and its STATENAME entry.
void UPDATESTATEINFO(HWND dlg) {
    readStateFields(dlg, UPDSTATEBASE, T_STATE);
    UPDATESTATE();
}

BOOL UPDSTATEDLGPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM /*lParam*/) {
    switch (msg) {
    case WM_INITDIALOG:
        prepareStateFields(dlg, UPDSTATEBASE);
        STATEUPDDLGITEMS(dlg);
        placeByCapital(dlg);
        return 1;
    case WM_COMMAND:
        if (wParam == IDSAVE) {
            UPDATESTATEINFO(dlg);
            PostMessage(dlg, WM_CLOSE, 0, 0);
        } else if (wParam == IDCANCELUPD) {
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
