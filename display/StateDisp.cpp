// SPDX-License-Identifier: GPL-3.0-or-later
// The state information window (template 100): one state's record, with the state painted over on the
// map and its capital's marker highlighted while the window is open.
#include "app/DialogItems.h"
#include "app/Text.h"
#include "display/DisplayCommon.h"
#include "display/OrbDisp.h"

#include <cstdio>

namespace {

// The District of Columbia has no outline of its own on the map and is never painted over.
constexpr std::int16_t UNFILLEDSTATE = 19;

constexpr int IDPOP = 102, IDAREA = 103, IDCAPITAL = 104, IDTREE = 105, IDBIRD = 106, IDFLOWER = 107,
              IDMOTTO = 108, IDINDUSTRY1 = 109, IDINDUSTRY4 = 112, IDSTATEOK = 113;

// FILLNDX names a city of the tables, not the "no city" value of a capital that is not on file.
bool capitalOnFile() { return ISCITY(FILLNDX); }

void showCaption(HWND dlg) {
    char state[sizeof T_STATE.state + 1];
    char nickname[sizeof T_STATE.nickname + 1];
    app::fieldText(state, T_STATE.state, sizeof T_STATE.state);
    app::fieldText(nickname, T_STATE.nickname, sizeof T_STATE.nickname);
    char caption[50];
    std::snprintf(caption, sizeof caption, "%s - \"%s\"", state, nickname);
    SetWindowText(dlg, caption);
}

void showFields(HWND dlg) {
    const auto setField = app::showField;
    setField(dlg, IDPOP, T_STATE.population, sizeof T_STATE.population);
    setField(dlg, IDAREA, T_STATE.area, sizeof T_STATE.area);
    setField(dlg, IDCAPITAL, T_STATE.capital, sizeof T_STATE.capital);
    setField(dlg, IDTREE, T_STATE.tree, sizeof T_STATE.tree);
    setField(dlg, IDBIRD, T_STATE.bird, sizeof T_STATE.bird);
    setField(dlg, IDFLOWER, T_STATE.flower, sizeof T_STATE.flower);
    setField(dlg, IDMOTTO, T_STATE.motto, sizeof T_STATE.motto);
    setField(dlg, IDINDUSTRY1, T_STATE.industry1, sizeof T_STATE.industry1);
    setField(dlg, IDINDUSTRY1 + 1, T_STATE.industry2, sizeof T_STATE.industry2);
    setField(dlg, IDINDUSTRY1 + 2, T_STATE.industry3, sizeof T_STATE.industry3);
    setField(dlg, IDINDUSTRY1 + 3, T_STATE.industry4, sizeof T_STATE.industry4);
}

void initDialog(HWND dlg) {
    // Without a capital on file the window stays where the template puts it.
    if (capitalOnFile())
        app::placeBeside(dlg, XPOS[FILLNDX], orbdisp::BESIDE, 130, 178);
    showCaption(dlg);
    showFields(dlg);
}

} // namespace

// The capital is looked up for every state, the District of Columbia too, so that its marker is the
// one highlighted and the window is placed by it; only the fill is left out for that state. A
// capital that is not among the cities on file gives no highlight and no fill.
void SETUPSTATEDLG(HWND wnd) {
    char capital[sizeof T_STATE.capital + 1];
    app::fieldText(capital, T_STATE.capital, sizeof T_STATE.capital);
    FILLNDX = FILLCITYCOORD(capital);
    const bool highlight = capitalOnFile();
    FILLSTATE = (highlight && T_STATE.stateno != UNFILLEDSTATE) ? 1 : 0;
    if (highlight)
        SEL[FILLNDX] = 1;
    app::repaintMap(wnd);

    RUNDIALOG(DLG_STATEDISP, wnd, LPSTATEDISPPROC);

    if (capitalOnFile())
        SEL[FILLNDX] = 0;
    CITYSELECTED = 0;
    STATESELECTED = 0;
    FILLSTATE = 0;
    app::repaintMap(wnd);
}

BOOL STATEDISPDLGPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG:
        initDialog(dlg);
        return 1;
    case WM_CTLCOLOR: {
        const int id = GetDlgCtrlID(static_cast<HWND>(LOWORD(static_cast<DWORD>(lParam))));
        if (id >= IDPOP && id <= IDINDUSTRY4)
            return orbdisp::valueColours(static_cast<HDC>(wParam));
        return 0;
    }
    case WM_COMMAND:
        // Only "OK" closes the window; Escape's Cancel is ignored like every other command.
        if (wParam == IDSTATEOK)
            PostMessage(dlg, WM_CLOSE, 0, 0);
        return 1;
    case WM_CLOSE:
        EndDialog(dlg, 0);
        return 1;
    default:
        return 0;
    }
}
