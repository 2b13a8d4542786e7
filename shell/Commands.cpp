// SPDX-License-Identifier: GPL-3.0-or-later
// The menu commands of the map window (menu 500). Most run a modal dialog and then, by the flag that
// the dialog left, hand over to the window that shows or edits the choice.
#include "shell/Orbis.h"

#include "app/Capacities.h"

#include "display/OrbDisp.h"
#include "edit/OrbEdit.h"
#include "lists/OrbList.h"
#include "quiz/OrbQuiz.h"

namespace {

// The set-up dialog leaves the kind of quiz in TMODE; 0 (no kind chosen, or the set-up closed) asks
// nothing.
void takeQuiz(HWND wnd) {
    RUNDIALOG(DLG_QUIZ, wnd, LPQUIZPROC);
    switch (TMODE) {
    case 2:
        MAKEQUES(NUMCITY);
        DOCITYQUES(wnd);
        break;
    case 1:
        MAKEQUES(NUMSTATE);
        DOSTATEQUES(wnd);
        break;
    case 3:
        MAKEQUES(NUMSTATE);
        DOCAPQUES(wnd);
        break;
    default:
        break;
    }
}

// More than 298 cities on file: warn. With 299 the 300th can still be placed; with 300 the tables
// are full and placement mode is not entered.
void addCity(HWND wnd) {
    if (NUMCITY > MAXCITY - 2)
        MessageBox(wnd, CITYLIMITTEXT, "--ERROR--", MB_OK | MB_ICONEXCLAMATION);
    if (NUMCITY < MAXCITY)
        ADDCITY = 1;
}

// Switches an on/off preference together with its check mark in the Settings pop-up.
void toggle(std::int16_t& preference, UINT position) {
    if (preference == 1) {
        preference = 0;
        CheckMenuItem(HMENUPOPUP, position, MF_BYPOSITION | MF_UNCHECKED);
    } else {
        preference = 1;
        CheckMenuItem(HMENUPOPUP, position, MF_BYPOSITION | MF_CHECKED);
    }
}

void locateCity(HWND wnd) {
    RUNDIALOG(DLG_CITYLIST, wnd, LPCITYLISTPROC);
    if (CITYSELECTED == 1)
        SETUPCITYDLG(wnd);
}

void locateState(HWND wnd) {
    RUNDIALOG(DLG_STATELIST, wnd, LPSTATELISTPROC);
    if (STATESELECTED == 1)
        SETUPSTATEDLG(wnd);
}

// The colour dialog opens on the default colour, so that Cancel leaves the default as it was and Save
// makes the choice the default.
void buttonColour(HWND wnd) {
    if (LPCITYBUTPROC == nullptr)
        return;
    BUTCOLOR = DEFBUTCOLOR;
    RUNDIALOG(DLG_CITYBUT, wnd, LPCITYBUTPROC);
    DEFBUTCOLOR = BUTCOLOR;
}

// Add State appends a state name: with the 51 names the table holds on file it is refused.
void addState(HWND wnd) {
    if (NUMSTATE >= MAXSTATE) {
        MessageBox(wnd, STATELIMITTEXT, "-- ERROR --", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    RUNDIALOG(DLG_ADDSTATE, wnd, LPADDSTATEPROC);
}

void updateState(HWND wnd) {
    RUNDIALOG(DLG_STATELIST, wnd, LPSTATELISTPROC);
    if (STATESELECTED == 1)
        SETUPSTATEUPD(wnd);
}

void updateCity(HWND wnd) {
    RUNDIALOG(DLG_CITYLIST, wnd, LPCITYLISTPROC);
    if (CITYSELECTED == 1)
        SETUPCITYUPDATE(wnd);
}

void deleteCity(HWND wnd) {
    RUNDIALOG(DLG_CITYLIST, wnd, LPCITYLISTPROC);
    if (CITYSELECTED == 1)
        CITYDELETE(wnd);
}

} // namespace

LRESULT ORBISCOMMAND(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (wParam) {
    case IDM_QUIZ:
        takeQuiz(wnd);
        return 0;
    case IDM_LOCATECITY:
        locateCity(wnd);
        return 0;
    case IDM_LOCATESTATE:
        locateState(wnd);
        return 0;
    case IDM_INQUIRECITY:
        RUNDIALOG(DLG_INQUIRE, wnd, LPINQCITYSRCHPROC);
        return 0;
    case IDM_EXIT:
        PostMessage(wnd, WM_DESTROY, 0, 0);
        break;
    case IDM_ADDSTATE:
        addState(wnd);
        return 0;
    case IDM_UPDATESTATE:
        updateState(wnd);
        return 0;
    case IDM_ADDCITY:
        addCity(wnd);
        return 0;
    case IDM_UPDATECITY:
        updateCity(wnd);
        return 0;
    case IDM_DELETECITY:
        deleteCity(wnd);
        return 0;
    case IDM_BUTTONCOLOR:
        buttonColour(wnd);
        return 0;
    case IDM_USERINFO:
        toggle(DISPUSERINFO, 1);
        return 0;
    case IDM_STATEINFO:
        toggle(DISPSTATEINFO, 2);
        return 0;
    case IDM_SAVESETTINGS:
        SAVESETTINGS();
        return 0;
    case IDM_HELPINDEX:
        HELPINDEX(wnd);
        break;
    case IDM_HELPKEYS:
        HELPKEYS(wnd);
        break;
    case IDM_HELPHELP:
        HELPUSINGHELP(wnd);
        break;
    case IDM_ABOUT:
        RUNABOUT(wnd);
        return 0;
    default:
        break;
    }
    return DefWindowProc(wnd, msg, wParam, lParam);
}
