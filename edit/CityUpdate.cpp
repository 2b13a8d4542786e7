// SPDX-License-Identifier: GPL-3.0-or-later
// Update City (template 240): the descriptive fields, marker colour and notes of the city that the
// city list picked (its record in T_CITY, its table index in FILLNDX and SELNDX). The name, state and
// position of a city cannot be changed.
#include "edit/CityFields.h"
#include "edit/OrbEdit.h"

using namespace orbedit;

namespace {

constexpr int IDNAME = UPDCITYBASE + CITYNAMEID, IDSTATE = UPDCITYBASE + CITYSTATEID,
              IDSAVE = UPDCITYBASE + CITYSAVEID, IDCANCELUPD = UPDCITYBASE + CITYCANCELID,
              IDBUTTON = UPDCITYBASE + CITYBUTTONID, IDUSER = UPDCITYBASE + CITYUSERID;

void setHighlight(std::int16_t value) {
    if (ISCITY(FILLNDX))
        SEL[FILLNDX] = value;
}

void initDialog(HWND dlg) {
    prepareCityFields(dlg, UPDCITYBASE);
    CITYUPDDLGITEMS(dlg);
    putText(CTEMPINFO, sizeof CTEMPINFO, USERINFOMAX, T_CITY.userinfo);
    if (ISCITY(SELNDX))
        app::placeBeside(dlg, XPOS[SELNDX], BESIDE, 150, 224);
}

} // namespace

void SETUPCITYUPDATE(HWND wnd) {
    setHighlight(1);
    if (ISCITY(FILLNDX))
        repaintMarker(wnd, XPOS[FILLNDX], YPOS[FILLNDX]);
    RUNDIALOG(DLG_UPDCITY, wnd, LPUPDCITYPROC);
    setHighlight(0);
    CITYSELECTED = 0;
    // The marker shows its colour again, the new one if it was changed.
    repaintMap(wnd);
}

void CITYUPDDLGITEMS(HWND dlg) {
    GETSTATE(T_CITY.stateno);
    showField(dlg, IDSTATE, T_STATE.state, sizeof T_STATE.state);
    showField(dlg, IDNAME, T_CITY.city, sizeof T_CITY.city);
    for (const Field& f : CITYFIELDS)
        showField(dlg, UPDCITYBASE + f.id, cityField(T_CITY, f), f.width);
    BUTCOLOR = validColour(T_CITY.butcolor);
}

void UPDATECITYINFO(HWND dlg) {
    putText(T_CITY.userinfo, sizeof T_CITY.userinfo, USERINFOMAX, CTEMPINFO);
    readCityFields(dlg, UPDCITYBASE, T_CITY);
    T_CITY.butcolor = validColour(BUTCOLOR);
    if (ISCITY(FILLNDX))
        CCLR[FILLNDX] = T_CITY.butcolor;
    UPDATECITY();
}

BOOL UPDCITYDLGPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM /*lParam*/) {
    switch (msg) {
    case WM_INITDIALOG:
        initDialog(dlg);
        return 1;
    case WM_COMMAND:
        switch (wParam) {
        case IDSAVE:
            UPDATECITYINFO(dlg);
            PostMessage(dlg, WM_CLOSE, 0, 0);
            break;
        case IDCANCELUPD:
            PostMessage(dlg, WM_CLOSE, 0, 0);
            break;
        case IDBUTTON:
            // The chooser starts at the city's own colour, or at the one saved there since.
            RUNDIALOG(DLG_CITYBUT, dlg, LPCITYBUTPROC);
            break;
        case IDUSER:
            UPDUSERINFO = 1;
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
