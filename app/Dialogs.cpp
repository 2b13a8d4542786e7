// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog procedure instances and the way every dialog is run.
#include "app/Dialogs.h"

#include "app/Globals.h"

#define ORBIS_DIALOG_DEFINITION(instance, procedure) FARPROC instance = nullptr;
ORBIS_DIALOGS(ORBIS_DIALOG_DEFINITION)
#undef ORBIS_DIALOG_DEFINITION

void RESETDIALOGS() {
#define ORBIS_DIALOG_RESET(instance, procedure) instance = nullptr;
    ORBIS_DIALOGS(ORBIS_DIALOG_RESET)
#undef ORBIS_DIALOG_RESET
}

int RUNDIALOG(WORD templateId, HWND owner, FARPROC proc) {
    if (proc == nullptr)
        return -1;
    return DialogBox(HINST, MAKEINTRESOURCE(templateId), owner, proc);
}
