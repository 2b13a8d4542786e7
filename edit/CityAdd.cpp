// SPDX-License-Identifier: GPL-3.0-or-later
// Add City (template 220): the city of the placement click at (MX, MY). Save checks the name, the
// state and that the state holds no city of that name, appends the city to the tables and adds its
// City2 record.
#include "edit/CityFields.h"
#include "app/Capacities.h"
#include "edit/OrbEdit.h"

#include <cstring>

using namespace orbedit;

namespace {

constexpr int IDNAME = ADDCITYBASE + CITYNAMEID, IDSTATE = ADDCITYBASE + CITYSTATEID,
              IDSAVE = ADDCITYBASE + CITYSAVEID, IDCANCELADD = ADDCITYBASE + CITYCANCELID,
              IDBUTTON = ADDCITYBASE + CITYBUTTONID, IDUSER = ADDCITYBASE + CITYUSERID;

void initDialog(HWND dlg) {
    for (std::int16_t i = 0; i < NUMSTATE; ++i)
        SendDlgItemMessage(dlg, IDSTATE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(STATENAME[i]));
    prepareCityFields(dlg, ADDCITYBASE);
    std::memset(CTEMPINFO, 0, sizeof CTEMPINFO);
    // A new city starts in the user's default colour, whatever an earlier dialog left in BUTCOLOR;
    // "Button..." then starts the chooser there, and later on the colour saved in it.
    BUTCOLOR = validColour(DEFBUTCOLOR);
    app::placeBeside(dlg, MX, BESIDE, 150, 224);
}

// The chosen state holds a city of that name, letter case ignored. Each city's own state number is
// compared, so a second city of one name is refused in every state that already has one.
bool onFile(const char* name, std::int16_t stateno) {
    for (std::int16_t i = 0; i < NUMCITY; ++i)
        if (STATENO[i] == stateno && sameIgnoringCase(CITYNAME[i], name, sizeof CITYNAME[i]))
            return true;
    return false;
}

void fillRecord(HWND dlg, const char* name) {
    putText(T_CITY.userinfo, sizeof T_CITY.userinfo, USERINFOMAX, CTEMPINFO);
    putText(T_CITY.city, sizeof T_CITY.city, CITYNAMESTORED, name);
    readCityFields(dlg, ADDCITYBASE, T_CITY);
    T_CITY.butcolor = validColour(BUTCOLOR);
    MAKECOORDS(MX, MY, T_CITY.pos);
    T_CITY.stateno = T_STATE.stateno;
}

void appendToTables() {
    const std::int16_t n = NUMCITY;
    putText(CITYNAME[n], sizeof CITYNAME[n], CITYNAMESTORED, T_CITY.city);
    SEL[n] = 0;
    XPOS[n] = MX;
    YPOS[n] = MY;
    STATENO[n] = T_CITY.stateno;
    CCLR[n] = T_CITY.butcolor;
    NUMCITY = static_cast<std::int16_t>(n + 1);
}

} // namespace

void SETUPCITYADD(HWND wnd) {
    // Placement mode is still on: the paint draws the highlighted marker at the click.
    repaintMarker(wnd, MX, MY);
    RUNDIALOG(DLG_ADDCITY, wnd, LPADDCITYPROC);
    app::endPlacement();
    repaintMap(wnd);
}

BOOL SAVECITYINFO(HWND dlg) {
    char name[CITYNAMESTORED + 1] = {};
    GetDlgItemText(dlg, IDNAME, name, sizeof name);
    if (name[0] == '\0') {
        refuse(dlg, "You must enter a city.");
        return 0;
    }
    char state[STATENAMESTORED + 1] = {};
    GetDlgItemText(dlg, IDSTATE, state, sizeof state);
    if (state[0] == '\0') {
        refuse(dlg, "You must choose a state.");
        return 0;
    }
    GETSTATESTATE(state);
    if (BPROGRAMENDING)
        return 0;
    if (onFile(name, T_STATE.stateno)) {
        refuse(dlg, "City already on file.");
        return 0;
    }
    // Placement mode is entered only while the tables have room; a full table stores nothing.
    if (NUMCITY >= MAXCITY) {
        refuse(dlg, CITYLIMITTEXT);
        return 0;
    }
    fillRecord(dlg, name);
    appendToTables();
    ADDCITYIO();
    return 1;
}

BOOL ADDCITYDLGPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM /*lParam*/) {
    switch (msg) {
    case WM_INITDIALOG:
        initDialog(dlg);
        return 1;
    case WM_COMMAND:
        switch (wParam) {
        case IDSAVE:
            if (SAVECITYINFO(dlg))
                PostMessage(dlg, WM_CLOSE, 0, 0);
            break;
        case IDCANCELADD:
            PostMessage(dlg, WM_CLOSE, 0, 0);
            break;
        case IDBUTTON:
            RUNDIALOG(DLG_CITYBUT, dlg, LPCITYBUTPROC);
            break;
        case IDUSER:
            UPDUSERINFO = 0;
            RUNDIALOG(DLG_CITYUSER, dlg, LPCITYUSERPROC);
            break;
        default: // Escape's Cancel among them: the dialog stays open
            break;
        }
        return 1;
    case WM_CLOSE:
        EndDialog(dlg, 0);
        return 1;
    default:
        return 0;
    }
}
