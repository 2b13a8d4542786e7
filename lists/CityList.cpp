// SPDX-License-Identifier: GPL-3.0-or-later
// The city list (template 740): every city as "City,  State", or for an inquiry the cities that
// match, sorted by the list itself. A choice loads the city and its state and names its table index.
#include "app/Text.h"
#include "lists/ListCommon.h"
#include "lists/OrbInq.h"
#include "lists/OrbList.h"

#include <cstring>

namespace {

constexpr int IDCITYLIST = 741, IDCITYCANCEL = 742;
constexpr char SEPARATOR[] = ",  ";
constexpr std::size_t SEPARATORLENGTH = sizeof SEPARATOR - 1;

void initCityList(HWND dlg) {
    CITYSELECTED = 0;
    HWND list = GetDlgItem(dlg, IDCITYLIST);
    // The request is served once, whatever the fill meets.
    const std::int16_t request = NINQTYPE;
    NINQTYPE = INQNONE;
    if (request == INQBYSTATE || request == INQBYPOP || request == INQBYAGE) {
        INQRESULT(dlg, list, request);
    } else {
        SetWindowText(dlg, "Locate City");
        CITYLIST(list);
    }
    // After the I/O error path the list is not offered: its items may be incomplete.
    if (BPROGRAMENDING)
        EndDialog(dlg, 0);
}

// The selected city becomes T_CITY with its state in T_STATE. Nothing selected, or an item whose city
// is not in the tables (the tables and the database disagree), is ignored and the list stays open.
void choose(HWND dlg) {
    char item[CITYITEMSIZE] = {};
    if (!orblist::selectedItem(GetDlgItem(dlg, IDCITYLIST), item, sizeof item))
        return;
    // Whole key buffers go to the server: no byte of them is left unset.
    char city[20] = {};
    char state[21] = {};
    char key[8] = {};
    if (!PARSECS(item, city, state))
        return;
    const BOOL found = FINDSTATE(city, state, key);
    if (found && !BPROGRAMENDING)
        GETCITYPOS(key);
    if (BPROGRAMENDING) {
        PostMessage(dlg, WM_CLOSE, 0, 0); // nothing follows the I/O error path
        return;
    }
    if (!found)
        return;
    CITYSELECTED = 1;
    PostMessage(dlg, WM_CLOSE, 0, 0);
}

} // namespace

BOOL CITYLISTDLGPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG:
        initCityList(dlg);
        return 1;
    case WM_COMMAND:
        switch (orblist::commandKind(wParam, lParam, IDCITYLIST, IDCITYCANCEL)) {
        case orblist::Command::Choice:
            choose(dlg);
            break;
        case orblist::Command::Cancel:
            CITYSELECTED = 0;
            PostMessage(dlg, WM_CLOSE, 0, 0);
            break;
        case orblist::Command::Other:
            break;
        }
        return 1;
    case WM_CLOSE: // also the window manager's close: the flag is 0 unless a city was chosen
        EndDialog(dlg, 0);
        return 1;
    default:
        return 0;
    }
}

void CITYLIST(HWND list) {
    for (int i = 0; i < NUMCITY; ++i)
        if (!COMBCITYSTATE(list, CITYNAME[i], STATENO[i]))
            return;
}

BOOL COMBCITYSTATE(HWND list, const char* city, std::int16_t stateno) {
    char item[CITYITEMSIZE];
    app::fieldText(item, city, sizeof CITYNAME[0]);
    std::strcat(item, SEPARATOR);
    GETSTATE(stateno);
    if (DWSTATUS != 0 || BPROGRAMENDING)
        return 0;
    char state[sizeof T_STATE.state];
    app::fieldText(state, T_STATE.state, sizeof T_STATE.state);
    std::strcat(item, state);
    SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    return 1;
}

// The split is at the last ",  ": a city name typed into the editor may hold commas and blanks, and
// the state name is what follows the separator that COMBCITYSTATE put after the city.
BOOL PARSECS(const char* item, char (&city)[20], char (&state)[21]) {
    city[0] = '\0';
    state[0] = '\0';
    const char* separator = nullptr;
    for (const char* p = std::strstr(item, SEPARATOR); p != nullptr; p = std::strstr(p + 1, SEPARATOR))
        separator = p;
    if (separator == nullptr)
        return 0;
    app::fieldText(city, item, static_cast<std::size_t>(separator - item));
    app::fieldText(state, separator + SEPARATORLENGTH, sizeof state);
    return 1;
}

BOOL FINDSTATE(const char* city, char (&state)[21], char (&key)[8]) {
    GETSTATESTATE(state);
    if (DWSTATUS != 0 || BPROGRAMENDING)
        return 0;
    for (int i = 0; i < NUMCITY; ++i) {
        if (STATENO[i] != T_STATE.stateno)
            continue;
        char name[sizeof CITYNAME[0]];
        app::fieldText(name, CITYNAME[i], sizeof CITYNAME[i]);
        if (std::strcmp(name, city) == 0) {
            MAKECOORDS(XPOS[i], YPOS[i], key);
            FILLNDX = SELNDX = static_cast<std::int16_t>(i);
            return 1;
        }
    }
    return 0;
}
