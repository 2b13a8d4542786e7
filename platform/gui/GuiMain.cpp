// SPDX-License-Identifier: GPL-3.0-or-later
// main() of a GUI program: the Qt application first, then the platform entry, which joins the
// session and runs WINMAIN. The font configuration may be read ahead on a helper thread, so that the
// first text (the menu bar of the first window shown) does not wait for it.
#include "platform/gui/FontWarmUp.h"
#include "platform/core/StartupTrace.h"
#include "platform/gui/Gui.h"

#include <QApplication>

int main(int argc, char** argv) {
    platform::startupMark("main");
    QApplication app(argc, argv);
    platform::startupMark("toolkit up");
    platform::gui::armFontWarmUp();
    platform::installWindowSystem();
    platform::startupMark("window system installed");
    const int code = platform::runWinMain(argc, argv);
    platform::gui::finishFontWarmUp();
    return code;
}
