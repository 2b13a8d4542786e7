// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gui/FontWarmUp.h"

#include <QByteArray>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QStringList>

#include <fontconfig/fontconfig.h>

#include <future>
#include <thread>

namespace platform::gui {
namespace {

struct Helpers {
    std::thread configuration; // the font configuration files and caches
    std::shared_future<void> configurationRead;
    std::thread database; // Qt's font database
    std::thread pictures; // Qt's image plugins
};

Helpers& helpers() {
    static Helpers h;
    return h;
}

void join(std::thread& t) {
    if (t.joinable()) {
        t.join();
    }
}

} // namespace

void readFontConfigurationAhead() {
    Helpers& h = helpers();
    if (h.configuration.joinable()) {
        return;
    }
    std::promise<void> done;
    h.configurationRead = done.get_future().share();
    // FcInit reads the configuration and the caches it names and makes them the current
    // configuration, which Qt's font database then takes as it is (fontconfig guards its current
    // configuration for use from any thread).
    h.configuration = std::thread([done = std::move(done)]() mutable {
        FcInit();
        done.set_value();
    });
}

void startFontWarmUp() {
    Helpers& h = helpers();
    if (h.database.joinable() || h.pictures.joinable()) {
        return;
    }
    // Qt offers a picture of unknown kind to every image plugin before its own readers, loading each
    // plugin on the way; the first such picture is a standard icon of the first menu bar. Bytes of no
    // known kind make the helper go through every plugin now, under the plugin loader's own lock, so
    // that the program's thread finds them loaded while it reads its settings and pictures.
    h.pictures = std::thread([] {
        [[maybe_unused]] const auto formats = QImageReader::supportedImageFormats();
        [[maybe_unused]] const QImage none = QImage::fromData(QByteArray("\0\0\0\0\0\0\0\0", 8));
    });
    // Asking for the families fills Qt's font database from the configuration. Measuring the
    // application's font then has the database match it and find its fallback families, which it
    // keeps for every thread; the font engine the helper makes stays its own.
    h.database = std::thread([font = QGuiApplication::font(), read = h.configurationRead] {
        if (read.valid()) {
            read.wait();
        }
        [[maybe_unused]] const auto families = QFontDatabase::families();
        [[maybe_unused]] const int height = QFontMetrics(font).height();
    });
}

void finishFontWarmUp() {
    Helpers& h = helpers();
    join(h.database);
    join(h.pictures);
    join(h.configuration);
}

} // namespace platform::gui
