// SPDX-License-Identifier: GPL-3.0-or-later
// The quiz set-up dialog "Type of Quiz" (template 600): the kind of quiz by its three radio buttons,
// the number of questions in the count box, and Okay. There is no Cancel: Escape does nothing, and
// the window's close is the way out without a quiz.
#include "quiz/OrbQuiz.h"
#include "quiz/QuizWindows.h"

#include <cstdio>

namespace {

using namespace orbquiz;

constexpr std::int16_t DEFAULTCOUNT = 20;
constexpr int COUNTCHARS = 3; // only the first three characters of the count box are read

// The leading decimal integer of the text: blanks, then an optional sign, then the digits up to the
// first other character; 0 when there are no digits.
std::int16_t leadingNumber(const char* text) {
    while (*text == ' ' || *text == '\t')
        ++text;
    bool negative = false;
    if (*text == '+' || *text == '-')
        negative = *text++ == '-';
    int value = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
        value = value * 10 + (*text - '0'); // at most three characters: no overflow
    return static_cast<std::int16_t>(negative ? -value : value);
}

std::int16_t poolSize() {
    switch (TMODE) {
    case 1:
    case 3:
        return NUMSTATE;
    case 2:
        return NUMCITY;
    default:
        return MAXQUES;
    }
}

std::int16_t maximumCount() {
    const std::int16_t pool = poolSize();
    return pool < MAXQUES ? pool : static_cast<std::int16_t>(MAXQUES);
}

void initDialog(HWND dlg) {
    NUMQ = DEFAULTCOUNT;
    SetDlgItemText(dlg, IDCOUNT, "20");
    BQUIZDLGOK = 0;
}

// A count above the maximum is refused with a message and the dialog stays open with what was typed.
void okay(HWND dlg) {
    char text[COUNTCHARS + 1];
    GetDlgItemText(dlg, IDCOUNT, text, sizeof text);
    NUMQ = leadingNumber(text);
    const std::int16_t maximum = maximumCount();
    if (NUMQ > maximum) {
        char message[80];
        std::snprintf(message, sizeof message, "Maximum number of questions\nfor this quiz is:  %d", maximum);
        MessageBox(HWNDMAIN, message, "-- ERROR --", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    BQUIZDLGOK = 1;
    PostMessage(dlg, WM_CLOSE, 0, 0);
}

void command(HWND dlg, WPARAM id) {
    switch (id) {
    case IDSTATEQUIZ:
    case IDCITYQUIZ:
    case IDCAPQUIZ:
        CheckRadioButton(dlg, IDSTATEQUIZ, IDCAPQUIZ, static_cast<int>(id));
        TMODE = static_cast<std::int16_t>(id - IDSTATEQUIZ + 1);
        break;
    case IDOKAY:
    case IDOK: // Enter
        okay(dlg);
        break;
    default: // Escape's Cancel among them
        break;
    }
}

} // namespace

BOOL QUIZDLGPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM /*lParam*/) {
    switch (msg) {
    case WM_INITDIALOG:
        initDialog(dlg);
        return 1;
    case WM_COMMAND:
        command(dlg, wParam);
        return 1;
    case WM_CLOSE:
        // Closed without an accepted count: the quiz is cancelled.
        if (BQUIZDLGOK == 0)
            TMODE = 0;
        EndDialog(dlg, 0);
        return 1;
    default:
        return 0;
    }
}
