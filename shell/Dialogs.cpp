// SPDX-License-Identifier: GPL-3.0-or-later
// The procedure instances of the dialogs of this program, and the way every dialog is run.
#include "shell/Orbis.h"

#include "display/OrbDisp.h"
#include "edit/OrbEdit.h"
#include "lists/OrbInq.h"
#include "lists/OrbList.h"
#include "quiz/OrbQuiz.h"

// Dialogs whose modules are not part of this program keep no instance: their commands then run no
// dialog.
void MAKEPROCINSTANCES() {
    LPSTATEDISPPROC = MakeProcInstance(STATEDISPDLGPROC, HINST);
    LPCITYDISPPROC = MakeProcInstance(CITYDISPDLGPROC, HINST);
    LPQUIZPROC = MakeProcInstance(QUIZDLGPROC, HINST);
    LPCITYQUESPROC = MakeProcInstance(CITYQUESDLGPROC, HINST);
    LPSTATEQUESPROC = MakeProcInstance(STATEQUESDLGPROC, HINST);
    LPCAPPROC = MakeProcInstance(CAPDLGPROC, HINST);
    LPSCOREPROC = MakeProcInstance(SCOREDLGPROC, HINST);
    LPCITYLISTPROC = MakeProcInstance(CITYLISTDLGPROC, HINST);
    LPSTATELISTPROC = MakeProcInstance(STATELISTDLGPROC, HINST);
    LPADDSTATEPROC = MakeProcInstance(ADDSTATEDLGPROC, HINST);
    LPUPDSTATEPROC = MakeProcInstance(UPDSTATEDLGPROC, HINST);
    LPADDCITYPROC = MakeProcInstance(ADDCITYDLGPROC, HINST);
    LPUPDCITYPROC = MakeProcInstance(UPDCITYDLGPROC, HINST);
    LPCITYBUTPROC = MakeProcInstance(CITYBUTDLGPROC, HINST);
    LPCITYUSERPROC = MakeProcInstance(CITYUSERDLGPROC, HINST);
    LPCITYDISPUSERPROC = MakeProcInstance(CITYDISPUSERDLGPROC, HINST);
    LPINQCITYSRCHPROC = MakeProcInstance(INQCITYSRCHDLGPROC, HINST);
    LPINQCITYPOPPROC = MakeProcInstance(INQCITYPOPDLGPROC, HINST);
    LPABOUTPROC = MakeProcInstance(ABOUTDLGPROC, HINST);
}

int RUNDIALOG(WORD templateId, HWND owner, FARPROC proc) {
    if (proc == nullptr)
        return -1;
    return DialogBox(HINST, MAKEINTRESOURCE(templateId), owner, proc);
}
