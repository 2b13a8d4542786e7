// SPDX-License-Identifier: GPL-3.0-or-later
// The message box behind the core's MessageBox. Internal to the window system; the automation reads
// a box that is up through MessageBoxRun.
#pragma once

#include "platform/core/Types.h"

#include <QMessageBox>
#include <QPointer>

#include <string>
#include <utility>
#include <vector>

class QAbstractButton;

namespace platform::gui {

struct MessageBoxRun {
    QPointer<QMessageBox> box;
    HWND owner = 0;
    UINT flags = 0;
    std::string text;
    std::string caption;
    std::vector<std::pair<QAbstractButton*, int>> buttons; // the button and its answer
    int answer = 0;                                         // 0 while the box is up

    void finish(int id);
};

// Shows the box and runs its loop; gives IDOK, IDCANCEL, IDYES or IDNO.
int runMessageBox(HWND owner, const std::string& text, const std::string& caption, UINT flags);

} // namespace platform::gui
