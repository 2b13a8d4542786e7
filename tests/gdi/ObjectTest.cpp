// SPDX-License-Identifier: GPL-3.0-or-later
// The life of GDI objects: selection into DCs, deletion, stock objects, descriptions, handles.
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Surface.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

#include <set>
#include <vector>

namespace {

QImage filled(int width, int height, QRgb colour) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Follows one bitmap through two memory DCs. The order matters: each step depends on which DC
// holds the bitmap after the step before.
TEST(GdiObjects, ABitmapSitsInOneMemoryDcAtATime) {
    const HBITMAP bitmap = platform::gdi::createBitmap(filled(4, 3, 0xFF00FF00));
    const HDC first = CreateCompatibleDC(0);
    const HDC second = CreateCompatibleDC(first);
    // SelectObject gives back what the DC held, and that handle is needed later to push the bitmap
    // out again.
    const HGDIOBJ stockBitmap = SelectObject(first, bitmap);
    EXPECT_NE(stockBitmap, 0);
    EXPECT_EQ(SelectObject(second, bitmap), 0); // already in `first`
    EXPECT_FALSE(DeleteObject(bitmap));         // still selected
    // The stock bitmap goes into the first DC while the second still holds it, so the rule of one
    // DC at a time does not bind stock bitmaps.
    EXPECT_EQ(SelectObject(first, stockBitmap), bitmap);
    EXPECT_EQ(SelectObject(second, bitmap), stockBitmap);
    EXPECT_TRUE(DeleteDC(second)); // frees the bitmap, leaves it alive
    EXPECT_TRUE(platform::gdi::isBitmap(bitmap));
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_FALSE(platform::gdi::isBitmap(bitmap));
    EXPECT_FALSE(DeleteObject(bitmap)); // already gone
    EXPECT_TRUE(DeleteDC(first));
    EXPECT_FALSE(DeleteDC(first));
}

TEST(GdiObjects, BrushesAndFontsSelectIntoAnyDcAndGiveThePreviousOne) {
    QImage surface = filled(2, 2, 0xFFFFFFFF);
    const HDC dc = platform::gdi::createSurfaceDC(surface);
    const HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    // A new DC starts with the white stock brush, and further down with the system font. Selecting
    // another brush is what frees the first one for deletion.
    EXPECT_EQ(SelectObject(dc, brush), GetStockObject(WHITE_BRUSH));
    EXPECT_FALSE(DeleteObject(brush)); // selected
    EXPECT_EQ(SelectObject(dc, GetStockObject(BLACK_BRUSH)), brush);
    EXPECT_TRUE(DeleteObject(brush));

    LOGFONT lf{};
    lf.lfHeight = 12;
    const HFONT font = CreateFontIndirect(&lf);
    EXPECT_EQ(SelectObject(dc, font), GetStockObject(SYSTEM_FONT));
    EXPECT_EQ(platform::gdi::selectedFont(dc), font);
    EXPECT_EQ(SelectObject(dc, platform::gdi::createBitmap(surface)), 0); // bitmaps only go into memory DCs
    platform::gdi::releaseSurfaceDC(dc);
    EXPECT_TRUE(DeleteObject(font)); // the released DC no longer holds it
}

TEST(GdiObjects, StockObjectsSurviveDeletion) {
    for (int index : {WHITE_BRUSH, LTGRAY_BRUSH, GRAY_BRUSH, DKGRAY_BRUSH, BLACK_BRUSH, NULL_BRUSH, SYSTEM_FONT,
                      ANSI_FIXED_FONT, ANSI_VAR_FONT, SYSTEM_FIXED_FONT, OEM_FIXED_FONT, DEVICE_DEFAULT_FONT}) {
        SCOPED_TRACE(index);
        const HGDIOBJ object = GetStockObject(index);
        ASSERT_NE(object, 0);
        // Deleting a stock object reports success but leaves it in place: the same index gives the
        // same handle afterwards.
        EXPECT_TRUE(DeleteObject(object));
        EXPECT_EQ(GetStockObject(index), object);
        // Without a buffer GetObject gives the size of the description, which is enough to show
        // that the object still exists.
        EXPECT_GT(GetObject(object, 100, nullptr), 0);
    }
    EXPECT_EQ(GetStockObject(9), 0);
    EXPECT_EQ(GetStockObject(-1), 0);
}

TEST(GdiObjects, DescriptionsAreCopiedUpToTheBufferSize) {
    const HBITMAP bitmap = platform::gdi::createBitmap(filled(234, 168, 0xFF000000));
    BITMAP info{};
    // The result is the number of bytes copied, so a full copy gives the size of the structure.
    EXPECT_EQ(GetObject(bitmap, sizeof info, &info), static_cast<int>(sizeof info));
    EXPECT_EQ(info.bmWidth, 234);
    EXPECT_EQ(info.bmHeight, 168);
    BITMAP cut{};
    EXPECT_EQ(GetObject(bitmap, 4, &cut), 4); // type and width only
    EXPECT_EQ(cut.bmWidth, 234);
    EXPECT_EQ(cut.bmHeight, 0);
    EXPECT_TRUE(DeleteObject(bitmap));

    const HBRUSH brush = CreateSolidBrush(RGB(0, 64, 128));
    LOGBRUSH lb{};
    EXPECT_EQ(GetObject(brush, sizeof lb, &lb), static_cast<int>(sizeof lb));
    EXPECT_EQ(lb.lbStyle, BS_SOLID);
    // RGB() puts red in the lowest byte, making this 0x804000, while QColor takes red, green,
    // blue. Using three different values shows up a swapped channel.
    EXPECT_EQ(lb.lbColor, RGB(0, 64, 128));
    EXPECT_EQ(platform::gdi::toQBrush(brush)->color(), QColor(0, 64, 128));
    EXPECT_TRUE(DeleteObject(brush));
    // A deleted handle gives 0 bytes here and no QBrush below.
    EXPECT_EQ(GetObject(brush, sizeof lb, &lb), 0);
    EXPECT_FALSE(platform::gdi::toQBrush(brush));
}

TEST(GdiObjects, DcAttributesAndTheTextMappingMode) {
    const HDC dc = platform::gdi::createAttributeDC();
    // The setters return the previous value, so these first calls also check the defaults: black
    // text, a white background and opaque mode.
    EXPECT_EQ(SetTextColor(dc, RGB(0, 64, 128)), RGB(0, 0, 0));
    EXPECT_EQ(GetTextColor(dc), RGB(0, 64, 128));
    EXPECT_EQ(SetBkColor(dc, RGB(255, 255, 255)), RGB(255, 255, 255));
    EXPECT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE);
    // An unknown mode gives 0 and must leave the current one alone, as the next line checks.
    EXPECT_EQ(SetBkMode(dc, 7), 0);
    EXPECT_EQ(GetBkMode(dc), TRANSPARENT);

    EXPECT_EQ(GetMapMode(dc), MM_TEXT);
    EXPECT_EQ(SetMapMode(dc, MM_TEXT), MM_TEXT);
    EXPECT_EQ(SetMapMode(dc, MM_LOMETRIC), 0); // only the text mode is served
    EXPECT_EQ(GetMapMode(dc), MM_TEXT);
    POINT points[2] = {{234, 168}, {0, 0}};
    // In text mode one logical unit is one pixel, so the points come back unchanged.
    EXPECT_TRUE(DPtoLP(dc, points, 2));
    EXPECT_EQ(points[0].x, 234);
    EXPECT_EQ(points[0].y, 168);
    EXPECT_TRUE(DeleteDC(dc));

    // Calls on a DC that does not exist give their "nothing" values.
    EXPECT_EQ(GetMapMode(dc), 0);
    EXPECT_FALSE(DPtoLP(dc, points, 2));
    EXPECT_EQ(SetTextColor(dc, 1), 0u);
    EXPECT_EQ(SelectObject(dc, GetStockObject(WHITE_BRUSH)), 0);
}

// A handle kept after deletion may name a different object later, so holders have to drop it when
// they delete.
TEST(GdiObjects, HandlesOfDeletedObjectsAreUsedAgain) {
    const HBRUSH first = CreateSolidBrush(0);
    EXPECT_TRUE(DeleteObject(first));
    const HBRUSH second = CreateSolidBrush(0);
    EXPECT_EQ(second, first);
    EXPECT_TRUE(DeleteObject(second));
}

TEST(GdiObjects, DeviceCapsComeFromThePrimaryScreen) {
    // Qt has a primary screen only while a QGuiApplication exists, so the test program must create
    // one first. A DC handle of 0 stands for the screen here.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(GetDeviceCaps(0, HORZRES), screen.width());
    EXPECT_EQ(GetDeviceCaps(0, VERTRES), screen.height());
    EXPECT_GT(GetDeviceCaps(0, LOGPIXELSY), 0);
    EXPECT_EQ(GetDeviceCaps(0, 9999), 0);
}

} // namespace

namespace {

// The handle space is 16 bits: when every handle is taken, creation gives 0, never a wrapped value.
TEST(GdiObjects, RunningOutOfHandlesGivesZeroAndDeletingMakesRoom) {
    std::vector<HBRUSH> brushes;
    // The loop ends when creation gives 0; the limit of 70000 stops it should that fail to happen.
    for (HBRUSH brush; (brush = CreateSolidBrush(RGB(1, 1, 1))) != 0 && brushes.size() < 70000;)
        brushes.push_back(brush);
    EXPECT_GT(brushes.size(), 65000u);
    // 16 bits less the value 0 leave 65535 handles at most. The lower bound leaves room for
    // handles other objects already hold.
    EXPECT_LT(brushes.size(), 65536u);
    // A set drops duplicates, so equal sizes prove that no handle was given out twice.
    EXPECT_EQ(std::set<HBRUSH>(brushes.begin(), brushes.end()).size(), brushes.size());
    EXPECT_EQ(CreateSolidBrush(0), 0);
    // DCs draw on the same handles as brushes, so they run out together.
    EXPECT_EQ(CreateCompatibleDC(0), 0);
    ASSERT_TRUE(DeleteObject(brushes.back()));
    const HBRUSH again = CreateSolidBrush(0);
    // Just one handle is free at this point, so the new brush has to get that one.
    EXPECT_EQ(again, brushes.back());
    brushes.back() = again;
    // Everything is given back, or later tests in the same process could create no objects.
    for (HBRUSH brush : brushes)
        ASSERT_TRUE(DeleteObject(brush));
    EXPECT_NE(GetStockObject(WHITE_BRUSH), 0);
}

} // namespace
