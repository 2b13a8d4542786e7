// SPDX-License-Identifier: GPL-3.0-or-later
// The three quizzes: the questions in the drawn order, each in its small window over the map, each
// answer judged in a Yes/No box that also asks whether to go on, and then the Score dialog.
//
// The map shows the question through the paint's globals: the asked city's SEL (city quiz), or the
// fill request FILLSTATE with the state's capital in FILLNDX (state and capital quizzes). A capital
// that is not among the cities on file gives no fill, no pointer and no marker repaint; its question
// is asked and judged all the same. Once the I/O error path has run the program is ending: no further
// question is asked and no score shown.
#include "app/MapView.h"
#include "app/Text.h"
#include "quiz/OrbQuiz.h"
#include "quiz/QuizWindows.h"

#include "platform/gui/TextOrder.h"

#include <cstdio>
#include <cstring>

namespace {

using namespace orbquiz;
using app::fieldText;
using app::MARKERSIZE;
using app::repaintMap;

// The District of Columbia has no outline of its own on the map and is never painted over.
constexpr std::int16_t UNFILLEDSTATE = 19;

int questionCount() { return NUMQ < MAXQUES ? NUMQ : MAXQUES; }

bool programEnding() { return BPROGRAMENDING != 0; }

void repaintMarker(HWND wnd, std::int16_t city) { app::repaintMarker(wnd, XPOS[city], YPOS[city]); }

// The pointer rests just past the lower right corner of the city's marker, wherever the window stands.
void pointAt(HWND wnd, std::int16_t city) {
    POINT point = {static_cast<std::int16_t>(XPOS[city] + MARKERSIZE),
                   static_cast<std::int16_t>(YPOS[city] + MARKERSIZE)};
    ClientToScreen(wnd, &point);
    SetCursorPos(point.x, point.y);
}

// Runs a question window; false when it could not be shown (the program is ending).
bool ask(HWND wnd, WORD templateId, FARPROC proc) { return RUNDIALOG(templateId, wnd, proc) != -1; }

// Judges ANS against the expected name, letter case ignored, and tells the user; gives whether the
// user wants the next question. Any answer of the box but Yes stops.
bool judge(HWND wnd, const char* expected) {
    char text[128];
    const char* caption;
    if (platform::gui::compareText(ANS, expected) == 0) {
        ++CRCT;
        std::snprintf(text, sizeof text, "%s is the correct answer.\n\nNext question?", ANS);
        caption = "CORRECT!";
    } else {
        std::snprintf(text, sizeof text, "%s is incorrect.\n%s is the correct answer.\n\nNext question?", ANS,
                      expected);
        caption = "INCORRECT!";
    }
    return MessageBox(wnd, text, caption, MB_YESNO) == IDYES;
}

void showScore(HWND wnd) {
    if (!programEnding())
        RUNDIALOG(DLG_SCORE, wnd, LPSCOREPROC);
}

// Reads the asked state into T_STATE and its capital's city index into FILLNDX (NOCITY when the
// capital is not on file); false when the read took the I/O error path.
bool readState(std::int16_t stateno) {
    GETSTATE(stateno);
    if (programEnding())
        return false;
    char capital[sizeof T_STATE.capital + 1];
    fieldText(capital, T_STATE.capital, sizeof T_STATE.capital);
    FILLNDX = FILLCITYCOORD(capital);
    return true;
}

// Paints the state of T_STATE over, from its capital's marker, unless it is never painted or its
// capital is not on file; without a fill the map is redrawn plain.
void showState(HWND wnd) {
    if (T_STATE.stateno != UNFILLEDSTATE && ISCITY(FILLNDX))
        FILLSTATE = 1;
    repaintMap(wnd);
}

// The state quiz and the capital quiz differ in their window and in what they expect: the state's
// name, or its capital with the state named in the question. Only the state quiz moves the pointer.
struct StateQuestion {
    WORD templateId;
    FARPROC proc;
    bool capital;
};

void askStates(HWND wnd, const StateQuestion& question) {
    CRCT = 0;
    for (int k = 0; k < questionCount(); ++k) {
        if (programEnding() || QSEL[k] == NOQUESTION || !readState(QSEL[k]))
            break;
        const std::int16_t capital = FILLNDX;
        showState(wnd);
        if (!question.capital && ISCITY(capital))
            pointAt(wnd, capital);
        char expected[sizeof T_STATE.state + 1];
        if (question.capital) {
            fieldText(CURRSTATE, T_STATE.state, sizeof T_STATE.state);
            fieldText(expected, T_STATE.capital, sizeof T_STATE.capital);
        } else {
            fieldText(expected, T_STATE.state, sizeof T_STATE.state);
        }
        POINTEDCITY = question.capital ? NOCITY : capital;
        const bool more = ask(wnd, question.templateId, question.proc) && judge(wnd, expected);
        POINTEDCITY = NOCITY;
        if (ISCITY(capital))
            repaintMarker(wnd, capital);
        if (!more)
            break;
    }
    FILLSTATE = 0;
    repaintMap(wnd);
    showScore(wnd);
}

} // namespace

void DOCITYQUES(HWND wnd) {
    CRCT = 0;
    for (int k = 0; k < questionCount(); ++k) {
        const std::int16_t city = QSEL[k];
        if (programEnding() || !ISCITY(city))
            break;
        // The expected answer is the record's name; without a record of that name, the asked name.
        char name[sizeof CITYNAME[0]];
        std::memcpy(name, CITYNAME[city], sizeof name);
        name[sizeof name - 1] = '\0';
        char expected[sizeof T_CITY.city + 1];
        if (GETCITYCITY(name))
            fieldText(expected, T_CITY.city, sizeof T_CITY.city);
        else
            fieldText(expected, CITYNAME[city], sizeof CITYNAME[city]);

        SEL[city] = 1;
        repaintMarker(wnd, city);
        pointAt(wnd, city);
        POINTEDCITY = city;
        const bool more = ask(wnd, DLG_CITYQUES, LPCITYQUESPROC) && judge(wnd, expected);
        POINTEDCITY = NOCITY;
        SEL[city] = 0;
        repaintMarker(wnd, city);
        if (!more)
            break;
    }
    showScore(wnd);
}

void DOSTATEQUES(HWND wnd) { askStates(wnd, {DLG_STATEQUES, LPSTATEQUESPROC, false}); }

void DOCAPQUES(HWND wnd) { askStates(wnd, {DLG_CAPQUES, LPCAPPROC, true}); }
