// SPDX-License-Identifier: GPL-3.0-or-later
// The state list (template 750, "Locate State"): every state by name, sorted by the list itself.
#include "app/Text.h"
#include "lists/ListCommon.h"
#include "lists/OrbList.h"

namespace {

constexpr int IDSTATELIST = 751, IDSTATECANCEL = 752;

void fillStates(HWND dlg) {
    HWND list = GetDlgItem(dlg, IDSTATELIST);
    for (int i = 0; i < NUMSTATE; ++i) {
        char name[sizeof STATENAME[0]];
        app::fieldText(name, STATENAME[i], sizeof STATENAME[i]);
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    }
}

// The selected state becomes T_STATE; with nothing selected the list stays open.
void choose(HWND dlg) {
    char name[sizeof T_STATE.state] = {};
    if (!orblist::selectedItem(GetDlgItem(dlg, IDSTATELIST), name, sizeof name))
        return;
    GETSTATESTATE(name);
    // After the I/O error path nothing follows: the list goes with the flag 0.
    if (!BPROGRAMENDING)
        STATESELECTED = 1;
    PostMessage(dlg, WM_CLOSE, 0, 0);
}

} // namespace

BOOL STATELISTDLGPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG:
        STATESELECTED = 0;
        fillStates(dlg);
        return 1;
    case WM_COMMAND:
        switch (orblist::commandKind(wParam, lParam, IDSTATELIST, IDSTATECANCEL)) {
        case orblist::Command::Choice:
            choose(dlg);
            break;
        case orblist::Command::Cancel:
            STATESELECTED = 0;
            PostMessage(dlg, WM_CLOSE, 0, 0);
            break;
        case orblist::Command::Other:
            break;
        }
        return 1;
    case WM_CLOSE: // also the window manager's close: the flag is 0 unless a state was chosen
        EndDialog(dlg, 0);
        return 1;
    default:
        return 0;
    }
}
