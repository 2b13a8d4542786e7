#include "platform/gui/FontWarmUp.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QStringList>

#include <thread>

namespace platform::gui {
namespace {

std::thread& warmer() {
    static std::thread t;
    return t;
}

bool armed = false;

} // namespace

void armFontWarmUp() { armed = true; }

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
}

} // namespace platform::gui
