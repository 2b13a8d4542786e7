// SPDX-License-Identifier: GPL-3.0-or-later
// The globals of module ORBIS with their values at program start.
#include "shell/Orbis.h"

#include "edit/OrbEdit.h"
#include "lists/OrbInq.h"
#include "lists/OrbList.h"
#include "quiz/OrbQuiz.h"

#include <cstring>

HINSTANCE HINST = 0;
HBITMAP USABMP = 0;
HBITMAP CITYBMP[6] = {};
HBITMAP CITYHBMP = 0;
HBITMAP DGRNBMP = 0;
HBRUSH HBRUSHFILL = 0;
HCURSOR HCURSPEC = 0;
HCURSOR HCURNORM = 0;
HBRUSH HBRUSHWHITE = 0;
HBITMAP HABOUTBMP = 0;

char CCWD[CCWDSIZE] = {};
LOGFONT CURSFONT = {};
HFONT HNEWSFONT = 0;
HFONT HOLDSFONT = 0;
HMENU HMENUBAR = 0;
HMENU HMENUPOPUP = 0;
std::int16_t BFIRSTTIME = 1;

FARPROC LPSTATEDISPPROC = nullptr, LPCITYDISPPROC = nullptr, LPQUIZPROC = nullptr, LPCITYQUESPROC = nullptr,
        LPSTATEQUESPROC = nullptr, LPCAPPROC = nullptr, LPSCOREPROC = nullptr, LPCITYLISTPROC = nullptr,
        LPSTATELISTPROC = nullptr, LPADDSTATEPROC = nullptr, LPUPDSTATEPROC = nullptr,
        LPADDCITYPROC = nullptr, LPUPDCITYPROC = nullptr, LPCITYBUTPROC = nullptr, LPCITYUSERPROC = nullptr,
        LPCITYDISPUSERPROC = nullptr, LPINQCITYSRCHPROC = nullptr, LPINQCITYPOPPROC = nullptr,
        LPABOUTPROC = nullptr;

std::int16_t DEFBUTCOLOR = 0;
std::int16_t DISPUSERINFO = 0;
std::int16_t DISPSTATEINFO = 0;
const char* const CPZBUTNAME[6] = {"Red", "Blue", "Purple", "Light Blue", "Yellow", "Gray"};
const char* const CPZBOOLNAME[2] = {"No", "Yes"};

std::int16_t FILLSTATE = 0;
std::int16_t ADDCITY = 0;
std::int16_t MX = 0, MY = 0;

void ORBISRESETGLOBALS() {
    HINST = 0;
    USABMP = 0;
    std::memset(CITYBMP, 0, sizeof CITYBMP);
    CITYHBMP = DGRNBMP = HABOUTBMP = 0;
    HBRUSHFILL = HBRUSHWHITE = 0;
    HCURSPEC = HCURNORM = 0;
    std::memset(CCWD, 0, sizeof CCWD);
    CURSFONT = LOGFONT{};
    HNEWSFONT = HOLDSFONT = 0;
    HMENUBAR = HMENUPOPUP = 0;
    BFIRSTTIME = 1;
    for (FARPROC* p : {&LPSTATEDISPPROC, &LPCITYDISPPROC, &LPQUIZPROC, &LPCITYQUESPROC, &LPSTATEQUESPROC,
                       &LPCAPPROC, &LPSCOREPROC, &LPCITYLISTPROC, &LPSTATELISTPROC, &LPADDSTATEPROC,
                       &LPUPDSTATEPROC, &LPADDCITYPROC, &LPUPDCITYPROC, &LPCITYBUTPROC, &LPCITYUSERPROC,
                       &LPCITYDISPUSERPROC, &LPINQCITYSRCHPROC, &LPINQCITYPOPPROC, &LPABOUTPROC})
        *p = nullptr;
    DEFBUTCOLOR = DISPUSERINFO = DISPSTATEINFO = 0;
    FILLSTATE = ADDCITY = 0;
    MX = MY = 0;
    CITYSELECTED = STATESELECTED = NINQTYPE = 0;
    LLOWRNG = LHIGHRNG = LINC = 0;
    CLOWRNG[0] = CHIGHRNG[0] = CINC[0] = '\0';
    NSAVSTNO = 0;
    TMODE = 0;
    ORBEDITRESETGLOBALS();
}
