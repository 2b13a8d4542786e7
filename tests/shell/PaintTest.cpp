// SPDX-License-Identifier: GPL-3.0-or-later
// The paint of the map window, read back from the window's surface: the map, every marker in its
// colour or highlighted, later markers on top, the placement marker, and the one-shot state fill with
// the second parts of states 13 and 29.
#include "tests/shell/Harness.h"

#include <gtest/gtest.h>

#include <set>

using namespace orbistest;

namespace {

QImage picture(const char* name) {
    return QImage(QString::fromStdString(sourcePath(std::string("resources/") + name + ".bmp")))
        .convertToFormat(QImage::Format_RGB32);
}

COLORREF at(const QImage& image, int x, int y) {
    const QRgb p = image.pixel(x, y);
    return RGB(static_cast<BYTE>(qRed(p)), static_cast<BYTE>(qGreen(p)), static_cast<BYTE>(qBlue(p)));
}

// Whether the 6 x 6 block of the surface at (x, y) shows the picture.
testing::AssertionResult showsPicture(const QImage& surface, int x, int y, const QImage& marker) {
    for (int dy = 0; dy < 6; ++dy)
        for (int dx = 0; dx < 6; ++dx)
            if (at(surface, x + dx, y + dy) != at(marker, dx, dy))
                return testing::AssertionFailure() << "pixel " << dx << "," << dy << " of the block at " << x << ","
                                                   << y;
    return testing::AssertionSuccess();
}

void repaint(HWND wnd) {
    InvalidateRect(wnd, nullptr, FALSE);
    UpdateWindow(wnd);
}

const char* const MARKERS[6] = {"cityred", "cityblue", "citypurp", "citylblu", "cityyell", "citygray"};

// Six cities out in the ocean, one of each colour, and two whose markers overlap.
RunOptions markerCities() {
    RunOptions options;
    for (std::int16_t colour = 0; colour < 6; ++colour)
        options.extraCities.push_back(
            makeCity("Colour" + std::to_string(colour), 10 + 10 * colour, 20, 4, colour));
    options.extraCities.push_back(makeCity("Under", 40, 60, 4, 1)); // key "40*60" comes first
    options.extraCities.push_back(makeCity("Over", 43, 62, 4, 4));  // key "43*62"
    return options;
}

// The pixels outside every marker where the surface differs from the map picture.
std::vector<QPoint> changedMapPixels(const QImage& surface) {
    std::set<std::pair<int, int>> markers;
    for (int i = 0; i < NUMCITY; ++i)
        for (int dy = 0; dy < 6; ++dy)
            for (int dx = 0; dx < 6; ++dx)
                markers.insert({XPOS[i] + dx, YPOS[i] + dy});
    const QImage map = mapPicture();
    std::vector<QPoint> changed;
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 640; ++x)
            if (!markers.count({x, y}) && at(surface, x, y) != at(map, x, y))
                changed.emplace_back(x, y);
    return changed;
}

} // namespace

TEST(Paint, DrawsEveryMarkerInItsColourAndHighlightedWithSel) {
    runOrbis(markerCities(), [](Driver& run) {
        for (int colour = 0; colour < 6; ++colour) {
            SCOPED_TRACE(MARKERS[colour]);
            const int i = cityIndex("Colour" + std::to_string(colour));
            ASSERT_GE(i, 0);
            EXPECT_EQ(CCLR[i], colour);
            EXPECT_TRUE(showsPicture(run.surface(), XPOS[i], YPOS[i], picture(MARKERS[colour])));
        }
        const int light = cityIndex("Colour3");
        SEL[light] = 1;
        repaint(run.main());
        EXPECT_TRUE(showsPicture(run.surface(), XPOS[light], YPOS[light], picture("cityhigh")));
        SEL[light] = 0;
        repaint(run.main());
        EXPECT_TRUE(showsPicture(run.surface(), XPOS[light], YPOS[light], picture("citylblu")));
        // Every shipped city has its marker too.
        const int fargo = cityIndex("Fargo");
        ASSERT_GE(fargo, 0);
        EXPECT_TRUE(showsPicture(run.surface(), XPOS[fargo], YPOS[fargo], picture(MARKERS[CCLR[fargo]])));
        // Nothing else differs from the map.
        EXPECT_TRUE(changedMapPixels(run.surface()).empty());
    });
}

TEST(Paint, DrawsALaterMarkerOverAnEarlierOne) {
    runOrbis(markerCities(), [](Driver& run) {
        const int under = cityIndex("Under");
        const int over = cityIndex("Over");
        ASSERT_LT(under, over);
        const QImage surface = run.surface();
        EXPECT_TRUE(showsPicture(surface, 43, 62, picture("cityyell")));
        // The part of the earlier marker that the later one leaves free.
        const QImage blue = picture("cityblue");
        for (int dy = 0; dy < 6; ++dy)
            for (int dx = 0; dx < 6; ++dx)
                if (dx < 3 || dy < 2) {
                    EXPECT_EQ(at(surface, 40 + dx, 60 + dy), at(blue, dx, dy)) << dx << "," << dy;
                }
    });
}

TEST(Paint, DrawsThePlacementMarkerUnderTheCityMarkers) {
    runOrbis(markerCities(), [](Driver& run) {
        ADDCITY = 1;
        MX = 38;
        MY = 58;
        repaint(run.main());
        const QImage surface = run.surface();
        const QImage high = picture("cityhigh");
        // Its rows and columns that the marker at (40, 60) does not cover.
        for (int d = 0; d < 6; ++d) {
            EXPECT_EQ(at(surface, 38 + d, 58), at(high, d, 0));
            EXPECT_EQ(at(surface, 38, 58 + d), at(high, 0, d));
        }
        EXPECT_TRUE(showsPicture(surface, 43, 62, picture("cityyell")));
        ADDCITY = 0;
        repaint(run.main());
        EXPECT_EQ(at(run.surface(), 38, 58), at(mapPicture(), 38, 58));
    });
}

// A fill request for the state of a capital: the part around the capital, and for states 13 and 29
// their second part from its own seed; every pixel filled lies in that state; the request is spent.
struct FillCase {
    const char* name;
    std::int16_t stateno;
    std::vector<QPoint> secondSeeds;
    friend void PrintTo(const FillCase& c, std::ostream* os) { *os << c.name << " (state " << c.stateno << ")"; }
};

class StateFill : public testing::TestWithParam<FillCase> {};

TEST_P(StateFill, PaintsTheStateOnceAndClearsTheRequest) {
    const FillCase& c = GetParam();
    runOrbis({}, [&](Driver& run) {
        GETSTATE(c.stateno);
        char capital[21] = {};
        std::memcpy(capital, T_STATE.capital, 20);
        FILLNDX = FILLCITYCOORD(capital);
        ASSERT_GE(FILLNDX, 0);
        ASSERT_LT(FILLNDX, NUMCITY);
        FILLSTATE = 1;
        repaint(run.main());
        EXPECT_EQ(FILLSTATE, 0);
        const QImage surface = run.surface();
        const int seedX = XPOS[FILLNDX] - 1, seedY = YPOS[FILLNDX] - 1;
        EXPECT_EQ(at(surface, seedX, seedY), FILLGREEN);
        for (const QPoint& seed : c.secondSeeds) {
            EXPECT_EQ(regionAt(seed.x(), seed.y()), c.stateno);
            EXPECT_EQ(at(surface, seed.x(), seed.y()), FILLGREEN) << seed.x() << "," << seed.y();
        }
        const auto changed = changedMapPixels(surface);
        EXPECT_GT(changed.size(), 20u);
        int outside = 0;
        for (const QPoint& p : changed) {
            EXPECT_EQ(at(surface, p.x(), p.y()), FILLGREEN);
            if (regionAt(p.x(), p.y()) != c.stateno)
                ++outside;
        }
        EXPECT_EQ(outside, 0);
        // Without a second seed, the second part stays as it was.
        if (c.stateno != 13) {
            EXPECT_EQ(at(surface, 61, 277), at(mapPicture(), 61, 277));
        }
        if (c.stateno != 29) {
            EXPECT_EQ(at(surface, 384, 87), at(mapPicture(), 384, 87));
        }
        // The request is one-shot: the next paint shows the map without the fill.
        repaint(run.main());
        EXPECT_TRUE(changedMapPixels(run.surface()).empty());
    });
}

INSTANTIATE_TEST_SUITE_P(
    States, StateFill,
    testing::Values(FillCase{"Hawaii", 13, {QPoint(61, 277)}}, FillCase{"Michigan", 29, {QPoint(384, 87)}},
                    FillCase{"Kansas", 16, {}}, FillCase{"California", 4, {}}),
    [](const testing::TestParamInfo<FillCase>& param) { return std::string(param.param.name); });

TEST(Paint, AFillRequestWithoutACityFillsNothing) {
    runOrbis({}, [](Driver& run) {
        for (std::int16_t none : {NOCITY, std::int16_t{-1}, NUMCITY}) {
            SCOPED_TRACE(none);
            FILLNDX = none;
            FILLSTATE = 1;
            repaint(run.main());
            EXPECT_EQ(FILLSTATE, 0);
            EXPECT_TRUE(changedMapPixels(run.surface()).empty());
        }
    });
}
