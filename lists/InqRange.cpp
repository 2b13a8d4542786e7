// SPDX-License-Identifier: GPL-3.0-or-later
// The range window (template 350) of the population and age inquiries. The high and low ends change
// only through their arrows, by the increment typed above them; "Okay" asks the window to close and
// runs the result list from the main window.
#include "display/OrbDisp.h"
#include "lists/ListCommon.h"
#include "lists/OrbInq.h"
#include "lists/OrbList.h"

#include <climits>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int IDHIGH = 351, IDLOW = 352, IDINCREMENT = 353, IDHIGHARROWS = 354, IDLOWARROWS = 355,
              IDRANGEOKAY = 357, IDRANGECANCEL = 358;
// Of the increment's text only the first five characters count.
constexpr int INCREMENTCHARS = 5;

void writeNumber(char (&text)[RANGETEXTSIZE], LONG value) {
    std::snprintf(text, sizeof text, "%ld", static_cast<long>(value));
}

// The ends may go anywhere in the signed 32-bit range, and stop at its limits.
LONG saturatingAdd(LONG value, long long step) {
    const long long sum = static_cast<long long>(value) + step;
    if (sum > INT32_MAX)
        return INT32_MAX;
    if (sum < INT32_MIN)
        return INT32_MIN;
    return static_cast<LONG>(sum);
}

void show(HWND dlg, int id, LONG value) {
    char text[RANGETEXTSIZE];
    writeNumber(text, value);
    SetDlgItemText(dlg, id, text);
}

void initRange(HWND dlg) {
    orblist::forgetClose(dlg);
    SetWindowText(dlg, NINQTYPE == INQBYAGE ? "City Age Range" : "Population Range");
    writeNumber(CLOWRNG, LLOWRNG);
    writeNumber(CHIGHRNG, LHIGHRNG);
    writeNumber(CINC, LINC);
    SetDlgItemText(dlg, IDLOW, CLOWRNG);
    SetDlgItemText(dlg, IDHIGH, CHIGHRNG);
    SetDlgItemText(dlg, IDINCREMENT, CINC);
}

// Every arrow event reads the increment afresh; an upper arrow adds it, a lower arrow takes it away.
void arrow(HWND dlg, WPARAM code, HWND arrows) {
    char text[INCREMENTCHARS + 1] = {};
    GetDlgItemText(dlg, IDINCREMENT, text, sizeof text);
    LINC = static_cast<LONG>(std::strtol(text, nullptr, 10)); // five characters cannot overflow
    if (code != SB_LINEUP && code != SB_LINEDOWN)
        return;
    const long long step = code == SB_LINEUP ? static_cast<long long>(LINC) : -static_cast<long long>(LINC);
    switch (GetWindowWord(arrows, GWW_ID)) {
    case IDHIGHARROWS:
        LHIGHRNG = saturatingAdd(LHIGHRNG, step);
        show(dlg, IDHIGH, LHIGHRNG);
        break;
    case IDLOWARROWS:
        LLOWRNG = saturatingAdd(LLOWRNG, step);
        show(dlg, IDLOW, LLOWRNG);
        break;
    default:
        break;
    }
}

void okay(HWND dlg) {
    writeNumber(CHIGHRNG, LHIGHRNG);
    writeNumber(CLOWRNG, LLOWRNG);
    orblist::requestClose(dlg);
    RUNDIALOG(DLG_CITYLIST, HWNDMAIN, LPCITYLISTPROC);
    if (CITYSELECTED == 1)
        SETUPCITYDLG(HWNDMAIN);
}

void command(HWND dlg, WPARAM id) {
    if (orblist::closing(dlg))
        return;
    switch (id) {
    case IDRANGEOKAY:
        okay(dlg);
        break;
    case IDRANGECANCEL:
        NINQTYPE = INQNONE;
        orblist::requestClose(dlg);
        break;
    default: // Escape's Cancel among them
        break;
    }
}

} // namespace

BOOL INQCITYPOPDLGPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG:
        initRange(dlg);
        return 1;
    case WM_VSCROLL:
        arrow(dlg, wParam, static_cast<HWND>(HIWORD(static_cast<DWORD>(lParam))));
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
