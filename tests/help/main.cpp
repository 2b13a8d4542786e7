// SPDX-License-Identifier: GPL-3.0-or-later
// The help tests run the real viewer under Qt's offscreen platform, on a 1280 x 800 screen whose
// windows have no frame margins, on the program's own help books.
#include "platform/gui/testing/OffscreenScreen.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        return 2;
    platform::gui::testing::useOffscreenScreen(dir.path().toStdString(), 1280, 800);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
