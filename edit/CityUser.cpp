// SPDX-License-Identifier: GPL-3.0-or-later
// The notes editor "User Info" (template 320): the free notes of the city being added or updated. It
// opens on the working copy CTEMPINFO that the city dialog set when it opened (empty for a new city,
// else the city's notes), so an edit saved here is still there when it is opened again; only its
// Save replaces the working copy. The city dialog's Save writes it into the record.
#include "edit/EditCommon.h"
#include "edit/OrbEdit.h"

#include <cstring>

namespace {

constexpr int IDNOTES = 321, IDSAVE = 322, IDCANCELNOTES = 323;

// At most 599 characters, line breaks as CR LF; a cut that would keep the CR of a pair without its
// LF drops the CR too.
void saveNotes(HWND dlg) {
    char text[USERINFOMAX + 2];
    GetDlgItemText(dlg, IDNOTES, text, sizeof text);
    std::size_t n = std::strlen(text);
    if (n > USERINFOMAX) {
        n = USERINFOMAX;
        if (text[n - 1] == '\r' && text[n] == '\n')
            --n;
    }
    std::memcpy(CTEMPINFO, text, n);
    std::memset(CTEMPINFO + n, 0, sizeof CTEMPINFO - n);
}

} // namespace

BOOL CITYUSERDLGPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM /*lParam*/) {
    switch (msg) {
    case WM_INITDIALOG:
        orbedit::giveFont(dlg, IDNOTES, IDNOTES);
        orbedit::limitText(dlg, IDNOTES, USERINFOMAX);
        CTEMPINFO[USERINFOMAX] = '\0';
        SetDlgItemText(dlg, IDNOTES, CTEMPINFO);
        return 1;
    case WM_COMMAND:
        if (wParam == IDSAVE) {
            saveNotes(dlg);
            PostMessage(dlg, WM_CLOSE, 0, 0);
        } else if (wParam == IDCANCELNOTES) {
            PostMessage(dlg, WM_CLOSE, 0, 0);
        }
        // Escape's Cancel (id 2) leaves the editor open.
        return 1;
    case WM_CLOSE:
        EndDialog(dlg, 0);
        return 1;
    default:
        return 0;
    }
}
