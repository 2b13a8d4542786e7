// The three question windows (templates 700, 710 and 720): one line at the top of the map where the
// user types the answer and presses Enter. The answer is cut to the width of the name it is compared
// with. A window closed another way (the window manager's close) leaves the answer empty.
#include "quiz/OrbQuiz.h"
#include "quiz/QuizWindows.h"

#include <cstdio>

namespace {

using namespace orbquiz;

constexpr int CITYANSWERSIZE = 20;  // 19 characters, as the City2 city field
constexpr int STATEANSWERSIZE = 21; // 20 characters, as the State2 state and capital fields

BOOL questionProc(HWND dlg, UINT msg, WPARAM wParam, int answerId, int answerSize) {
    switch (msg) {
    case WM_INITDIALOG:
        ANS[0] = '\0';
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
