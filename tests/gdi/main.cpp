// SPDX-License-Identifier: GPL-3.0-or-later
// The GDI tests run under Qt's offscreen platform with a QGuiApplication, as the program does.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include <cstdlib>

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
