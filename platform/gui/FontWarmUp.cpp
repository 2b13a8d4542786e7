#include "platform/gui/FontWarmUp.h"

#include <QFontDatabase>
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
    warmer() = std::thread([] { [[maybe_unused]] const auto families = QFontDatabase::families(); });
}

void finishFontWarmUp() {
    if (warmer().joinable()) {
        warmer().join();
    }
}

} // namespace platform::gui
