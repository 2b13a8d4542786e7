// SPDX-License-Identifier: GPL-3.0-or-later
// The Score dialog (template 730) and its final score. The score is written without the process
// locale: the window system takes the locale from the environment, and a decimal comma ("8,3") is
// not the score's form.
#include "quiz/OrbQuiz.h"
#include "quiz/QuizWindows.h"

#include <charconv>
#include <cstring>

namespace {

using namespace orbquiz;

void writeNumber(char* out, std::size_t size, long value) {
    const auto [end, error] = std::to_chars(out, out + size - 1, value);
    *(error == std::errc() ? end : out) = '\0';
}

void copyText(char* out, std::size_t size, const char* text) {
    std::strncpy(out, text, size - 1);
    out[size - 1] = '\0';
}

void initDialog(HWND dlg) {
    char text[16];
    writeNumber(text, sizeof text, NUMQ);
    SetDlgItemText(dlg, IDTOTAL, text);
    writeNumber(text, sizeof text, CRCT);
    SetDlgItemText(dlg, IDCORRECT, text);
    SCORETEXT(text, sizeof text, CRCT, NUMQ);
    SetDlgItemText(dlg, IDSCORE, text);
}

} // namespace

// The percentage is worked out in single precision and written with two significant digits in fixed
// notation, trailing zeros and point dropped (the general format). Below 100 it never needs a third
// digit before the point. A negative total shows "0", not the sign of its negative zero.
void SCORETEXT(char* out, std::size_t size, std::int16_t correct, std::int16_t total) {
    if (size == 0)
        return;
    if (correct == total) {
        copyText(out, size, "100");
        return;
    }
    if (total <= 0) { // a negative total: the quotient is a zero
        copyText(out, size, "0");
        return;
    }
    const float quotient = static_cast<float>(correct) / static_cast<float>(total);
    const auto percent = static_cast<float>(quotient * 100.0);
    const auto [end, error] = std::to_chars(out, out + size - 1, percent, std::chars_format::general, 2);
    *(error == std::errc() ? end : out) = '\0';
}

BOOL SCOREDLGPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM /*lParam*/) {
    switch (msg) {
    case WM_INITDIALOG:
        initDialog(dlg);
        return 1;
    case WM_COMMAND:
        // Okay, or Enter on it; Escape's Cancel is ignored.
        if (wParam == static_cast<WPARAM>(IDSCOREOKAY) || wParam == static_cast<WPARAM>(IDOK))
            PostMessage(dlg, WM_CLOSE, 0, 0);
        return 1;
    case WM_CLOSE:
        EndDialog(dlg, 0);
        return 1;
    default:
        return 0;
    }
}
