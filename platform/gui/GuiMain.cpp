// SPDX-License-Identifier: GPL-3.0-or-later
// main() of a GUI program. It joins the session first and starts the program's early work on a helper
// thread (EarlyWork.h) and the read of the font configuration on another (FontWarmUp.h), then builds
// the Qt application meanwhile; once it and the early work are done it puts the window system in
// place and runs the platform entry, which calls WINMAIN. Qt's font database is filled on a helper
// as soon as the application exists, so that the first text (the menu bar of the first window shown)
// does not wait for it.
#include "platform/core/EarlyWork.h"
#include "platform/core/StartupTrace.h"
#include "platform/gui/FontWarmUp.h"
#include "platform/gui/Gui.h"

#include <QApplication>

int main(int argc, char** argv) {
    platform::startupMark("main");
    const std::optional<HINSTANCE> previous = platform::joinProgramSession(argc, argv);
    if (!previous)
        return 1;
    platform::startEarlyWork(*previous);
    platform::gui::readFontConfigurationAhead();
    QApplication app(argc, argv);
    platform::startupMark("toolkit up");
    platform::gui::startFontWarmUp();
    platform::finishEarlyWork();
    platform::installWindowSystem();
    platform::startupMark("window system installed");
    const int code = platform::runWinMain(argc, argv);
    platform::gui::finishFontWarmUp();
    return code;
}
