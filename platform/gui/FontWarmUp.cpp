// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gui/FontWarmUp.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QStringList>

#include <thread>

namespace platform::gui {
namespace {

std::thread& warmer() {
    static std::thread t;
    return t;
}

std::thread& pictureWarmer() {
    static std::thread t;
    return t;
}

bool armed = false;

} // namespace

void armFontWarmUp() {
    armed = true;
    // Qt offers a picture of unknown kind to every image plugin before its own readers, loading each
    // plugin on the way; the first such picture is a standard icon of the first menu bar. Bytes of no
    // known kind make the helper go through every plugin now, under the plugin loader's own lock, so
    // that the program's thread finds them loaded while it reads its settings and pictures.
    pictureWarmer() = std::thread([] {
        [[maybe_unused]] const auto formats = QImageReader::supportedImageFormats();
        [[maybe_unused]] const QImage none = QImage::fromData(QByteArray("\0\0\0\0\0\0\0\0", 8));
    });
}

void startFontWarmUp() {
    if (!armed) {
        return;
    }
    armed = false;
    // Asking for the families fills Qt's font database, which reads the whole font configuration.
    // Measuring the application's font then has the database match it and find its fallback
    // families, which it keeps for every thread; the font engine the helper makes stays its own.
    warmer() = std::thread([font = QGuiApplication::font()] {
        [[maybe_unused]] const auto families = QFontDatabase::families();
        [[maybe_unused]] const int height = QFontMetrics(font).height();
    });
}

void finishFontWarmUp() {
    if (warmer().joinable()) {
        warmer().join();
    }
    if (pictureWarmer().joinable()) {
        pictureWarmer().join();
    }
}

} // namespace platform::gui
