// SPDX-License-Identifier: GPL-3.0-or-later
// The colour chooser "City Button Color" (template 300): one of the six marker colours, each labelled
// in its colour on white. It works on BUTCOLOR directly; Cancel, and a close by the window manager,
// put back the colour it opened with.
#include "edit/EditCommon.h"
#include "edit/OrbEdit.h"

namespace {

constexpr int IDRED = 301, IDGRAY = 306, IDSAVE = 307, IDCANCELCOLOUR = 308;

// Set by Save just before the chooser asks itself to close: any other close drops the choice.
bool SAVED = false;

bool isColourButton(int id) {
    return id >= IDRED && id <= IDGRAY;
}

void choose(HWND dlg, int id) {
    CheckRadioButton(dlg, IDRED, IDGRAY, id);
    BUTCOLOR = static_cast<std::int16_t>(id - IDRED);
}

BOOL labelColours(HDC dc, int id) {
    SetBkColor(dc, RGB(255, 255, 255));
    SetTextColor(dc, BUTTEXTCOLOR[id - IDRED]);
    return static_cast<BOOL>(HBRUSHWHITE);
}

void command(HWND dlg, int id) {
    if (isColourButton(id)) {
        choose(dlg, id);
    } else if (id == IDSAVE) {
        SAVED = true;
        PostMessage(dlg, WM_CLOSE, 0, 0);
    } else if (id == IDCANCELCOLOUR) {
        BUTCOLOR = TEMPCOLOR;
        PostMessage(dlg, WM_CLOSE, 0, 0);
    }
    // Escape's Cancel (id 2) and every other command leave the chooser open.
}

} // namespace

BOOL CITYBUTDLGPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG:
        BUTCOLOR = orbedit::validColour(BUTCOLOR);
        TEMPCOLOR = BUTCOLOR;
        SAVED = false;
        CheckRadioButton(dlg, IDRED, IDGRAY, IDRED + BUTCOLOR);
        return 1;
    case WM_CTLCOLOR: {
        const int id = GetDlgCtrlID(static_cast<HWND>(LOWORD(static_cast<DWORD>(lParam))));
        if (isColourButton(id))
            return labelColours(static_cast<HDC>(wParam), id);
        return 0;
    }
    case WM_COMMAND:
        command(dlg, static_cast<int>(wParam));
        return 1;
    case WM_CLOSE:
        if (!SAVED)
            BUTCOLOR = TEMPCOLOR;
        EndDialog(dlg, 0);
        return 1;
    default:
        return 0;
    }
}
