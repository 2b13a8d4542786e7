// SPDX-License-Identifier: GPL-3.0-or-later
// The city information window (template 200) and its notes window (template 330): one city's record
// with its marker highlighted while the windows are open.
#include "app/DialogItems.h"
#include "app/Text.h"
#include "display/DisplayCommon.h"
#include "display/OrbDisp.h"

namespace {

constexpr int IDPOP = 201, IDCOUNTY = 202, IDFOUNDED = 203, IDLOCATION = 204, IDINDUSTRY1 = 205,
              IDCOLLEGE1 = 209, IDCOLLEGE2 = 210, IDSTATE = 211, IDCITYOK = 212, IDUSER = 213;
constexpr int IDNOTES = 331, IDNOTESOKAY = 332;

bool cityOnFile() { return ISCITY(SELNDX); }

// Repaints the square of the city's marker, without erasing, at once.
void repaintMarker(HWND wnd) {
    if (cityOnFile())
        app::repaintMarker(wnd, XPOS[SELNDX], YPOS[SELNDX]);
}

void setHighlight(std::int16_t value) {
    if (cityOnFile())
        SEL[SELNDX] = value;
}

void showFields(HWND dlg) {
    const auto setField = app::showField;
    setField(dlg, IDPOP, T_CITY.population, sizeof T_CITY.population);
    setField(dlg, IDCOUNTY, T_CITY.county, sizeof T_CITY.county);
    setField(dlg, IDFOUNDED, T_CITY.founded, sizeof T_CITY.founded);
    setField(dlg, IDLOCATION, T_CITY.location, sizeof T_CITY.location);
    setField(dlg, IDINDUSTRY1, T_CITY.industry1, sizeof T_CITY.industry1);
    setField(dlg, IDINDUSTRY1 + 1, T_CITY.industry2, sizeof T_CITY.industry2);
    setField(dlg, IDINDUSTRY1 + 2, T_CITY.industry3, sizeof T_CITY.industry3);
    setField(dlg, IDINDUSTRY1 + 3, T_CITY.industry4, sizeof T_CITY.industry4);
    setField(dlg, IDCOLLEGE1, T_CITY.college1, sizeof T_CITY.college1);
    setField(dlg, IDCOLLEGE2, T_CITY.college2, sizeof T_CITY.college2);
    setField(dlg, IDSTATE, T_STATE.state, sizeof T_STATE.state);
}

void setCityCaption(HWND dlg) {
    char city[sizeof T_CITY.city + 1];
    app::fieldText(city, T_CITY.city, sizeof T_CITY.city);
    SetWindowText(dlg, city);
}

void initDialog(HWND dlg) {
    if (cityOnFile())
        app::placeBeside(dlg, XPOS[SELNDX], orbdisp::BESIDE, 136, 196);
    setCityCaption(dlg);
    showFields(dlg);
    // With User Info on, the notes open as soon as the window is up, as if "User..." had been pressed.
    if (DISPUSERINFO == 1)
        PostMessage(dlg, WM_COMMAND, IDUSER, 0);
}

void command(HWND dlg, WPARAM id) {
    switch (id) {
    case IDCITYOK:
        PostMessage(dlg, WM_CLOSE, 0, 0);
        break;
    case IDSTATE:
        STATESELECTED = 1;
        PostMessage(dlg, WM_CLOSE, 0, 0);
        break;
    case IDUSER:
        RUNDIALOG(DLG_CITYDISPUSER, dlg, LPCITYDISPUSERPROC);
        break;
    default: // Escape's Cancel among them: the window stays open
        break;
    }
}

} // namespace

void SETUPCITYDLG(HWND wnd) {
    setHighlight(1);
    repaintMarker(wnd);

    RUNDIALOG(DLG_CITYDISP, wnd, LPCITYDISPPROC);
    // The state window opens once the city window has gone; the city stays highlighted meanwhile.
    if (STATESELECTED == 1)
        SETUPSTATEDLG(wnd);

    setHighlight(0);
    CITYSELECTED = 0;
    STATESELECTED = 0;
    repaintMarker(wnd);
}

BOOL CITYDISPDLGPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG:
        initDialog(dlg);
        return 1;
    case WM_CTLCOLOR: {
        const int id = GetDlgCtrlID(static_cast<HWND>(LOWORD(static_cast<DWORD>(lParam))));
        if (id >= IDPOP && id <= IDCOLLEGE2)
            return orbdisp::valueColours(static_cast<HDC>(wParam));
        return 0;
    }
    case WM_COMMAND:
        command(dlg, wParam);
        return 1;
    case WM_CLOSE:
        EndDialog(dlg, 0);
        return 1;
    default:
        return 0;
    }
}

BOOL CITYDISPUSERDLGPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM /*lParam*/) {
    switch (msg) {
    case WM_INITDIALOG:
        app::showField(dlg, IDNOTES, T_CITY.userinfo, sizeof T_CITY.userinfo);
        if (DISPUSERINFO == 1)
            setCityCaption(dlg);
        return 1;
    case WM_COMMAND:
        if (wParam == IDNOTESOKAY)
            PostMessage(dlg, WM_CLOSE, 0, 0);
        return 1;
    case WM_CLOSE:
        EndDialog(dlg, 0);
        return 1;
    default:
        return 0;
    }
}
