// SPDX-License-Identifier: GPL-3.0-or-later
// The help engine: WinHelp shows the program's help books in a help viewer window of ours.
//
// A help file name ("orbis.hlp", "winhelp.hlp"; any folder in front is ignored, letter case too)
// names a book under the resources' help/ folder (help/orbis/, help/winhelp/). A book is HTML pages,
// its contents page index.html, and keywords.txt, whose "keyword = page.html" lines give the topic
// of each keyword. One viewer window is open per book at most.
#pragma once

#include "platform/core/Types.h"

#include <QString>

#include <string>
#include <vector>

class QWidget;

constexpr UINT HELP_CONTEXT = 0x0001;
constexpr UINT HELP_QUIT = 0x0002;
constexpr UINT HELP_INDEX = 0x0003;
constexpr UINT HELP_CONTENTS = HELP_INDEX;
constexpr UINT HELP_HELPONHELP = 0x0004;
constexpr UINT HELP_KEY = 0x0101;

// HELP_INDEX shows the book's contents page; HELP_KEY the topic of the keyword whose text `data`
// points to (an unknown keyword shows the book's keyword list); HELP_HELPONHELP the contents of
// "winhelp.hlp"; HELP_QUIT closes the book's viewer if it is open. A book that is not among the
// resources gets a viewer saying so, and FALSE, as does a command not served. Needs the program's
// QApplication (FALSE without one); the owner window is not used.
BOOL WinHelp(HWND owner, LPCSTR helpFile, UINT command, LPARAM data);

namespace platform::help {

// One WinHelp call as a test sees it; the keyword is copied for HELP_KEY.
struct HelpCall {
    HWND owner = 0;
    std::string file;
    UINT command = 0;
    std::string keyword;
};
// Records every WinHelp call from now on (and forgets what was recorded before).
void startRecording();
void stopRecording();
std::vector<HelpCall> recordedCalls();

// The viewer of a help file, nullptr when it is not open; the resource path of the page it shows.
QWidget* viewerWindow(const std::string& helpFile);
QString currentPage(const std::string& helpFile);

} // namespace platform::help
