// SPDX-License-Identifier: GPL-3.0-or-later
// Font descriptions mapped onto the DejaVu faces, and the character sizes dialog units come from.
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Surface.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetrics>

#include <cstring>

namespace {

// Fields not set here stay zero. That also ends the face name: strncpy copies at most LF_FACESIZE
// - 1 characters and the last byte is already 0. A width of 0 leaves the face at its natural
// width.
LOGFONT describe(const char* face, std::int16_t height, BYTE pitch = DEFAULT_PITCH, std::int16_t width = 0) {
    LOGFONT lf{};
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfWeight = FW_NORMAL;
    lf.lfPitchAndFamily = pitch;
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return lf;
}

TEST(Fonts, FacesMapOntoDejaVu) {
    // The table covers the choices: letter case is ignored, a fixed pitch turns Helv into the mono
    // face, and an unknown name falls back to the sans face.
    const struct {
        const char* face;
        BYTE pitch;
        const char* family;
    } cases[] = {
        {"Helv", DEFAULT_PITCH, "DejaVu Sans"},       {"helv", VARIABLE_PITCH, "DejaVu Sans"},
        {"Helv", FIXED_PITCH, "DejaVu Sans Mono"},    {"Courier", DEFAULT_PITCH, "DejaVu Sans Mono"},
        {"Tms Rmn", DEFAULT_PITCH, "DejaVu Serif"},   {"NoSuchFace", DEFAULT_PITCH, "DejaVu Sans"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.face << " pitch " << int(c.pitch));
        const LOGFONT lf = describe(c.face, 13, c.pitch);
        const HFONT font = CreateFontIndirect(&lf);
        ASSERT_NE(font, 0);
        // QFontInfo names the face Qt really matched, so the DejaVu fonts have to be available
        // where this runs.
        EXPECT_EQ(QFontInfo(*platform::gdi::toQFont(font)).family(), QString::fromLatin1(c.family));
        LOGFONT back{};
        EXPECT_EQ(GetObject(font, sizeof back, &back), static_cast<int>(sizeof back));
        // The description keeps the name that was asked for, not the DejaVu family that stands in
        // for it.
        EXPECT_STREQ(back.lfFaceName, c.face);
        EXPECT_TRUE(DeleteObject(font));
    }
    EXPECT_EQ(CreateFontIndirect(nullptr), 0);
}

TEST(Fonts, WeightItalicUnderlineAndStrikeOutAreCarried) {
    LOGFONT lf = describe("Helv", 13);
    // The plain font is created before the description is changed, and the checks below show that
    // it does not follow those changes.
    const HFONT plain = CreateFontIndirect(&lf);
    lf.lfWeight = FW_BOLD;
    lf.lfItalic = 1;
    lf.lfUnderline = 1;
    lf.lfStrikeOut = 1;
    const HFONT styled = CreateFontIndirect(&lf);
    const QFont a = *platform::gdi::toQFont(plain);
    const QFont b = *platform::gdi::toQFont(styled);
    EXPECT_EQ(a.weight(), QFont::Normal);
    EXPECT_FALSE(a.italic() || a.underline() || a.strikeOut());
    EXPECT_EQ(b.weight(), QFont::Bold);
    EXPECT_TRUE(b.italic() && b.underline() && b.strikeOut());
    EXPECT_TRUE(DeleteObject(plain));
    EXPECT_TRUE(DeleteObject(styled));
}

TEST(Fonts, HeightsAreCellOrCharacterHeightsInPixels) {
    for (std::int16_t height : {std::int16_t(8), std::int16_t(13), std::int16_t(16), std::int16_t(24)}) {
        SCOPED_TRACE(height);
        const LOGFONT cell = describe("Helv", height);
        const LOGFONT character = describe("Helv", static_cast<std::int16_t>(-height));
        const HFONT byCell = CreateFontIndirect(&cell);
        const HFONT byCharacter = CreateFontIndirect(&character);
        // A positive height is the whole cell, ascent plus descent; a negative one is the
        // character size. For 13 the metrics may give 12 to 14, while -13 must give a pixel size
        // of exactly 13.
        EXPECT_NEAR(QFontMetrics(*platform::gdi::toQFont(byCell)).height(), height, 1);
        EXPECT_EQ(platform::gdi::toQFont(byCharacter)->pixelSize(), height);
        EXPECT_TRUE(DeleteObject(byCell));
        EXPECT_TRUE(DeleteObject(byCharacter));
    }
}

// The small fixed font of the editing dialogs: 8 pixels high, 8 wide on average.
TEST(Fonts, ARequestedWidthStretchesTheFace) {
    const LOGFONT natural = describe("Helv", 8, FIXED_PITCH);
    const LOGFONT wide = describe("Helv", 8, FIXED_PITCH, 8);
    const HFONT naturalFont = CreateFontIndirect(&natural);
    const HFONT wideFont = CreateFontIndirect(&wide);
    const int naturalWidth = platform::gdi::averageCharSize(naturalFont).width();
    // If the natural face were already 8 wide, the next check would prove nothing about
    // stretching.
    EXPECT_LT(naturalWidth, 8);
    EXPECT_NEAR(platform::gdi::averageCharSize(wideFont).width(), 8, 1);
    EXPECT_TRUE(DeleteObject(naturalFont));
    EXPECT_TRUE(DeleteObject(wideFont));
}

TEST(Fonts, TheSystemFontHasClassicProportionsAndIsNotSmallerThanHelv8) {
    const QSize system = platform::gdi::systemFontCharSize();
    EXPECT_EQ(system.height(), 16);
    EXPECT_GE(system.width(), 7);
    EXPECT_LE(system.width(), 9);
    // The 8 is not a pixel count: the font is expected at 11 pixels, as 8 points at 96 pixels an
    // inch make 10.67.
    const QSize helv8 = platform::gdi::averageCharSize(platform::gdi::templateFont("Helv", 8));
    EXPECT_GE(system.width(), helv8.width());
    EXPECT_GE(system.height(), helv8.height());
    EXPECT_EQ(platform::gdi::averageCharSize(platform::gdi::systemFont()), system);
    EXPECT_EQ(QFontInfo(platform::gdi::templateFont("Helv", 8)).family(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(platform::gdi::templateFont("Helv", 8).pixelSize(), 11);
    // The cast picks the overload for handles; a handle of 0 gives an empty size.
    EXPECT_TRUE(platform::gdi::averageCharSize(HFONT(0)).isEmpty());
}

} // namespace
