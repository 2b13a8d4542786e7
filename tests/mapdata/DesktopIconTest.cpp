// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's icon: a picture at each size the icon theme asks for, each drawn at its size (not a
// smaller one enlarged), all of the same map, and the scalable one an SVG picture of the same shapes.
#include <QFile>
#include <QImage>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "MapFiles.h"

using namespace mapdata;

namespace {

constexpr int SIZES[] = {16, 32, 48, 64, 128, 256};

QImage icon(int size) {
    const auto file = sourceDir() / "resources" / ("orbis-" + std::to_string(size) + ".png");
    return QImage(QString::fromStdString(file.string())).convertToFormat(QImage::Format_RGB888);
}

Rgb at(const QImage& image, int x, int y) {
    const QRgb p = image.pixel(x, y);
    return {static_cast<uint8_t>(qRed(p)), static_cast<uint8_t>(qGreen(p)), static_cast<uint8_t>(qBlue(p))};
}

// The share of the map's rectangle (from 1/32, 6/32 to 31/32, 26/32 of the icon) that is land of a
// state, green or its black outline.
double landShare(const QImage& image) {
    const int n = image.width();
    const auto unit = [n](int u) { return static_cast<int>(std::lround(u * n / 32.0)); };
    int land = 0, all = 0;
    for (int y = unit(6); y < unit(26); ++y) {
        for (int x = unit(1); x < unit(31); ++x) {
            const Rgb c = at(image, x, y);
            land += c == GREEN || c == BLACK;
            ++all;
        }
    }
    return static_cast<double>(land) / all;
}

TEST(DesktopIcon, EachSizeIsItsOwnPictureOfTheSameMap) {
    const double reference = landShare(icon(256));
    for (int size : SIZES) {
        SCOPED_TRACE(size);
        const QImage image = icon(size);
        ASSERT_EQ(image.size(), QSize(size, size));
        for (int i = 0; i < size; ++i) {
            ASSERT_EQ(at(image, i, 0), BLACK) << "the frame's top at " << i;
            ASSERT_EQ(at(image, 0, i), BLACK) << "the frame's left at " << i;
        }
        EXPECT_EQ(at(image, size / 2, size * 3 / 32), CYAN) << "water above the map";
        EXPECT_NEAR(landShare(image), reference, 0.08) << "the map's land differs from the largest icon's";
        if (size == SIZES[0])
            continue;
        // Drawn at its size: not the half size's picture with each pixel doubled.
        const QImage half = icon(size / 2);
        if (half.isNull())
            continue;
        int differ = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                differ += at(image, x, y) != at(half, x / 2, y / 2);
        EXPECT_GT(differ, size * size / 50) << "the picture is the " << size / 2 << " px one enlarged";
    }
}

TEST(DesktopIcon, TheScalableIconIsAnSvgOfTheMapsShapes) {
    QFile file(QString::fromStdString((sourceDir() / "resources" / "orbis.svg").string()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    ASSERT_TRUE(xml.readNextStartElement());
    EXPECT_EQ(xml.name(), QStringLiteral("svg"));
    EXPECT_EQ(xml.namespaceUri(), QStringLiteral("http://www.w3.org/2000/svg"));
    EXPECT_EQ(xml.attributes().value("viewBox"), QStringLiteral("0 0 32 32"));
    int greenPaths = 0;
    qsizetype longestGreen = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QStringLiteral("path") &&
            xml.attributes().value("fill") == QStringLiteral("#00ff00")) {
            ++greenPaths;
            longestGreen = std::max(longestGreen, xml.attributes().value("d").size());
        }
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    // The states of the lower 48 and of each inset, with shores of many points each.
    EXPECT_GE(greenPaths, 3);
    EXPECT_GT(longestGreen, 10000);
}

} // namespace
