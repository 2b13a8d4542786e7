// SPDX-License-Identifier: GPL-3.0-or-later
// The state information window, opened by a click with State Info on: its caption, fields and colours,
// the state painted over and its capital highlighted while it is open, its place on the screen, the
// states of two parts and the state that is never painted, and a capital that is not on file.
#include "tests/display/DisplayHelpers.h"

#include <gtest/gtest.h>

using namespace displaytest;

namespace {

RunOptions stateInfoOn() {
    RunOptions options;
    options.ini = "[Orbis]\nSTATE INFO=Yes\n";
    return options;
}

// What the state window and the map showed while it was open.
struct StateSeen {
    std::string caption;
    std::vector<std::string> fields; // controls 102 to 112
    POINT position = {};
    RECT client = {};          // the window's client area
    std::vector<std::string> cutOff; // controls the client area does not hold whole
    int capital = -1;          // FILLNDX while open
    bool capitalHighlighted = false;
    bool onlyCapitalSelected = false;
    QImage map;                // the map window's surface
    bool escapeLeftItOpen = false;
    bool valuesColoured = false;
};

StateSeen clickForState(Driver& run, const std::string& city) {
    const int i = cityIndex(city);
    EXPECT_GE(i, 0) << city;
    StateSeen seen;
    if (i < 0)
        return seen;
    run.clickInto(XPOS[i] + 3, YPOS[i] + 3, 100, [&](automation::Dialog& state) {
        seen.caption = state.caption();
        for (int id = 102; id <= 112; ++id)
            seen.fields.push_back(state.text(id));
        seen.position = framePosition(state.hwnd());
        GetClientRect(state.hwnd(), &seen.client);
        seen.cutOff = controlsCutOff(state);
        seen.capital = FILLNDX;
        seen.map = run.surface();
        if (FILLNDX >= 0 && FILLNDX < NUMCITY) {
            seen.capitalHighlighted = SEL[FILLNDX] == 1 && highlighted(seen.map, FILLNDX);
            int selected = 0;
            for (int c = 0; c < NUMCITY; ++c)
                selected += SEL[c];
            seen.onlyCapitalSelected = selected == 1;
        }
        seen.valuesColoured = drawnDarkBlueOnWhite(state.widget(104));
        state.pressEscape();
        state.settle();
        seen.escapeLeftItOpen = state.isOpen();
        state.click(113);
    });
    return seen;
}

int filledPixels(const QImage& map, int stateno) {
    int n = 0;
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 640; ++x)
            if (regionAt(x, y) == stateno && at(map, x, y) == FILLGREEN && at(mapPicture(), x, y) == LANDGREEN)
                ++n;
    return n;
}

} // namespace

TEST(StateWindow, ShowsTheClickedCitysStatePaintedOverWithItsCapitalHighlighted) {
    runOrbis(stateInfoOn(), [](Driver& run) {
        const QImage before = run.surface();
        const StateSeen seen = clickForState(run, "Fargo");
        // T_STATE is the city's state, read by the click.
        EXPECT_EQ(T_STATE.stateno, 34);
        EXPECT_EQ(seen.caption, field(T_STATE.state) + " - \"" + field(T_STATE.nickname) + "\"");
        EXPECT_EQ(seen.caption.rfind("North Dakota - \"", 0), 0u);
        const std::vector<std::string> expected = {
            field(T_STATE.population), field(T_STATE.area),      field(T_STATE.capital), field(T_STATE.tree),
            field(T_STATE.bird),       field(T_STATE.flower),    field(T_STATE.motto),   field(T_STATE.industry1),
            field(T_STATE.industry2),  field(T_STATE.industry3), field(T_STATE.industry4)};
        EXPECT_EQ(seen.fields, expected);
        EXPECT_EQ(seen.fields[2], "Bismarck");
        ASSERT_EQ(seen.capital, cityIndex("Bismarck"));
        EXPECT_TRUE(seen.capitalHighlighted);
        EXPECT_TRUE(seen.onlyCapitalSelected);
        EXPECT_GT(filledPixels(seen.map, 34), 100);
        EXPECT_EQ(at(seen.map, XPOS[seen.capital] - 1, YPOS[seen.capital] - 1), FILLGREEN);
        EXPECT_TRUE(seen.escapeLeftItOpen);
        EXPECT_TRUE(seen.valuesColoured);
        // Closed: the map as it was, every flag spent.
        EXPECT_EQ(run.surface(), before);
        EXPECT_EQ(FILLSTATE, 0);
        EXPECT_EQ(STATESELECTED, 0);
        EXPECT_EQ(CITYSELECTED, 0);
        EXPECT_TRUE(noneSelected());
        EXPECT_EQ(FILLNDX, cityIndex("Bismarck"));
        // A second opening shows a fresh fill.
        const StateSeen again = clickForState(run, "Bismarck");
        EXPECT_GT(filledPixels(again.map, 34), 100);
        EXPECT_EQ(run.surface(), before);
    });
}

// The states of two parts get their second part filled too; the District of Columbia is never painted
// over, but its capital is highlighted and places the window.
struct PartsCase {
    const char* name;
    const char* city;
    std::int16_t stateno;
    const char* capital;
    std::vector<QPoint> filled;
    bool anyFill;
    friend void PrintTo(const PartsCase& c, std::ostream* os) { *os << c.name; }
};

class StateParts : public testing::TestWithParam<PartsCase> {};

TEST_P(StateParts, AreFilledAsTheStateIs) {
    const PartsCase& c = GetParam();
    runOrbis(stateInfoOn(), [&](Driver& run) {
        const QImage before = run.surface();
        // A state shown before, whose capital lies in the left part of the map, must not decide anything.
        clickForState(run, "Sacramento");
        const StateSeen seen = clickForState(run, c.city);
        EXPECT_EQ(T_STATE.stateno, c.stateno);
        ASSERT_EQ(seen.capital, cityIndex(c.capital));
        EXPECT_TRUE(seen.capitalHighlighted);
        for (const QPoint& p : c.filled)
            EXPECT_EQ(at(seen.map, p.x(), p.y()), FILLGREEN) << p.x() << "," << p.y();
        if (c.anyFill) {
            EXPECT_GT(filledPixels(seen.map, c.stateno), 20);
        } else {
            // Nothing differs from the map but the visible part of the capital's marker.
            QImage expected = before;
            const QImage high = picture("cityhigh");
            for (int dy = 0; dy < 6; ++dy)
                for (int dx = 0; dx < 6; ++dx) {
                    const int x = XPOS[seen.capital] + dx, y = YPOS[seen.capital] + dy;
                    if (visibleOf(seen.capital, x, y))
                        expected.setPixel(x, y, high.pixel(dx, dy));
                }
            EXPECT_EQ(seen.map, expected);
        }
        // Placed by its own capital, not by the capital shown before.
        EXPECT_EQ(seen.position.x == 350 && seen.position.y == 24, XPOS[seen.capital] < 300);
        EXPECT_EQ(run.surface(), before);
    });
}

INSTANTIATE_TEST_SUITE_P(
    States, StateParts,
    testing::Values(PartsCase{"Hawaii", "Honolulu", 13, "Honolulu", {QPoint(61, 277)}, true},
                    PartsCase{"Michigan", "Detroit", 29, "Lansing", {QPoint(384, 87)}, true},
                    PartsCase{"DistrictOfColumbia", "Washington", 19, "Washington", {}, false}),
    [](const testing::TestParamInfo<PartsCase>& param) { return std::string(param.param.name); });

// The place rule: a capital in the left part of the map (x below 300) moves the window to (350, 24).
TEST(StateWindow, MovesBesideTheMapForACapitalLeftOfX300) {
    RunOptions options = stateInfoOn();
    options.extraStates.push_back(makeState(51, "Westland", "Edge State", "Westburg"));
    options.extraStates.push_back(makeState(52, "Eastland", "Other Edge", "Eastburg"));
    options.extraCities.push_back(makeCity("Westburg", 299, 300, 51));
    options.extraCities.push_back(makeCity("Eastburg", 300, 310, 52));
    runOrbis(options, [](Driver& run) {
        const StateSeen west = clickForState(run, "Westburg");
        EXPECT_EQ(west.position.x, 350);
        EXPECT_EQ(west.position.y, 24);
        // The outer size from the template's 130 x 178 in the system font's dialog units; the client
        // area is what the classic frame (1-pixel borders, 20-pixel caption) leaves, and holds every
        // control.
        const DWORD units = static_cast<DWORD>(GetDialogBaseUnits());
        EXPECT_EQ(west.client.right, 130 * LOWORD(units) / 4 - 2);
        EXPECT_EQ(west.client.bottom, 178 * HIWORD(units) / 8 - 22);
        EXPECT_EQ(west.cutOff, std::vector<std::string>{});
        const StateSeen east = clickForState(run, "Eastburg");
        EXPECT_NE(east.position.x, 350);
        // The template's place: near the top-left of the map window's client area.
        POINT client = {0, 0};
        ClientToScreen(run.main(), &client);
        EXPECT_GE(east.position.x, client.x);
        EXPECT_LT(east.position.x, client.x + 20);
        EXPECT_GE(east.position.y, client.y);
        EXPECT_LT(east.position.y, client.y + 20);
        EXPECT_EQ(east.caption, "Eastland - \"Other Edge\"");
    });
}

// A state whose capital is not among the cities on file: no highlight, no fill, the template's place,
// and the tables are never indexed with the "no city" value.
TEST(StateWindow, WithoutItsCapitalOnFileHighlightsAndFillsNothing) {
    RunOptions options = stateInfoOn();
    options.extraStates.push_back(makeState(53, "Nocapland", "", "Ghost Town"));
    options.extraCities.push_back(makeCity("Lonely", 30, 330, 53));
    runOrbis(options, [](Driver& run) {
        const QImage before = run.surface();
        const StateSeen seen = clickForState(run, "Lonely");
        EXPECT_EQ(seen.capital, NOCITY);
        EXPECT_EQ(seen.caption, "Nocapland - \"\"");
        EXPECT_EQ(seen.map, before);
        EXPECT_NE(seen.position.x, 350);
        EXPECT_TRUE(noneSelected());
        EXPECT_EQ(run.surface(), before);
        EXPECT_EQ(FILLSTATE, 0);
    });
}
