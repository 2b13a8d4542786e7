// SPDX-License-Identifier: GPL-3.0-or-later
// The three question windows (templates 700, 710 and 720): one line at the top of the map where the
// user types the answer and presses Enter. The answer is cut to the width of the name it is compared
// with. A window closed another way (the window manager's close) leaves the answer empty.
//
// The template puts the window over the top rows of the map, where the northernmost markers lie: a
// question about one of them would hide the very marker it points at, so the window then moves down
// to the bottom edge of the map.
#include "quiz/OrbQuiz.h"
#include "quiz/QuizWindows.h"

#include "app/MapView.h"

#include <cstdio>

std::int16_t orbquiz::POINTEDCITY = NOCITY;

void orbquiz::KEEPMARKERINVIEW(HWND dlg) {
    if (!ISCITY(POINTEDCITY) || POINTEDCITY >= NUMCITY)
        return;
    // The marker's square and the pixel just past its lower right corner where the pointer rests
    // (pointAt in QuizRounds.cpp), on the screen: one pixel more than the marker each way.
    constexpr int MARKERSPAN = app::MARKERSIZE + 1;
    POINT marker = {XPOS[POINTEDCITY], YPOS[POINTEDCITY]};
    ClientToScreen(HWNDMAIN, &marker);
    RECT frame = {};
    GetWindowRect(dlg, &frame);
    const int height = frame.bottom - frame.top;
    const bool covers = marker.x < frame.right && frame.left < marker.x + MARKERSPAN &&
                        marker.y < frame.top + height && frame.top < marker.y + MARKERSPAN;
    if (!covers)
        return;
    RECT map = {};
    GetClientRect(HWNDMAIN, &map);
    POINT bottom = {0, map.bottom};
    ClientToScreen(HWNDMAIN, &bottom);
    SetWindowPos(dlg, 0, frame.left, bottom.y - height, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

namespace {

using namespace orbquiz;

constexpr int CITYANSWERSIZE = 20;  // 19 characters, as the City2 city field
constexpr int STATEANSWERSIZE = 21; // 20 characters, as the State2 state and capital fields

BOOL questionProc(HWND dlg, UINT msg, WPARAM wParam, int answerId, int answerSize) {
    switch (msg) {
    case WM_INITDIALOG:
        ANS[0] = '\0';
        KEEPMARKERINVIEW(dlg);
        return 1;
    case WM_COMMAND:
        // Enter; every other command, Escape's Cancel among them, is ignored.
        if (wParam == static_cast<WPARAM>(IDOK)) {
            GetDlgItemText(dlg, answerId, ANS, answerSize);
            PostMessage(dlg, WM_CLOSE, 0, 0);
        }
        return 1;
    case WM_CLOSE:
        EndDialog(dlg, 0);
        return 1;
    default:
        return 0;
    }
}

} // namespace

BOOL CITYQUESDLGPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM /*lParam*/) {
    return questionProc(dlg, msg, wParam, IDCITYANSWER, CITYANSWERSIZE);
}

BOOL STATEQUESDLGPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM /*lParam*/) {
    return questionProc(dlg, msg, wParam, IDSTATEANSWER, STATEANSWERSIZE);
}

BOOL CAPDLGPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM /*lParam*/) {
    if (msg == WM_INITDIALOG) {
        char label[sizeof "Enter the capital of " + sizeof CURRSTATE];
        std::snprintf(label, sizeof label, "Enter the capital of %s", CURRSTATE);
        SetDlgItemText(dlg, IDCAPLABEL, label);
    }
    return questionProc(dlg, msg, wParam, IDCAPANSWER, STATEANSWERSIZE);
}
