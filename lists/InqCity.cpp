// SPDX-License-Identifier: GPL-3.0-or-later
// The Inquire City window (template 340): the criterion of the inquiry. "Okay" asks the window to
// close and runs what follows from the main window: the state list and the result list, or the range
// window. Every way out that leaves no result list withdraws the request.
#include "display/OrbDisp.h"
#include "lists/ListCommon.h"
#include "lists/OrbInq.h"
#include "lists/OrbList.h"

namespace {

constexpr int IDBYSTATE = 341, IDBYPOP = 342, IDBYAGE = 343, IDINQOKAY = 345, IDINQCANCEL = 346;

// The cities of one state: the state first, then its cities; the city window follows a choice. With
// the state chosen, STATESELECTED goes back to 0 so that the city window does not go on to the state.
void inquireByState() {
    RUNDIALOG(DLG_STATELIST, HWNDMAIN, LPSTATELISTPROC);
    if (STATESELECTED != 1) {
        NINQTYPE = INQNONE;
        return;
    }
    STATESELECTED = 0;
    RUNDIALOG(DLG_CITYLIST, HWNDMAIN, LPCITYLISTPROC);
    if (CITYSELECTED == 1)
        SETUPCITYDLG(HWNDMAIN);
}

void okay(HWND dlg) {
    orblist::requestClose(dlg);
    switch (NINQTYPE) {
    case INQBYSTATE:
        inquireByState();
        break;
    case INQBYPOP:
    case INQBYAGE:
        RUNDIALOG(DLG_INQRANGE, HWNDMAIN, LPINQCITYPOPPROC);
        break;
    default:
        break;
    }
}

void command(HWND dlg, WPARAM id) {
    if (orblist::closing(dlg))
        return;
    switch (id) {
    case IDBYSTATE:
    case IDBYPOP:
    case IDBYAGE:
        CheckRadioButton(dlg, IDBYSTATE, IDBYAGE, static_cast<int>(id));
        NINQTYPE = static_cast<std::int16_t>(id - IDBYSTATE + INQBYSTATE);
        break;
    case IDINQOKAY:
        okay(dlg);
        break;
    case IDINQCANCEL:
        NINQTYPE = INQNONE;
        orblist::requestClose(dlg);
        break;
    default: // Escape's Cancel among them
        break;
    }
}

} // namespace

BOOL INQCITYSRCHDLGPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM /*lParam*/) {
    switch (msg) {
    case WM_INITDIALOG:
        orblist::forgetClose(dlg); // no button is on, and the request is left as it is
        return 1;
    case WM_COMMAND:
        command(dlg, wParam);
        return 1;
    case WM_CLOSE:
        // The window manager's close abandons the inquiry.
        if (!orblist::closeRequested(dlg))
            NINQTYPE = INQNONE;
        EndDialog(dlg, 0);
        return 1;
    default:
        return 0;
    }
}
