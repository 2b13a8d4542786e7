// main() of a GUI program: the Qt application first, then the platform entry, which joins the
// session and runs WINMAIN.
#include "platform/gui/Gui.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    platform::installWindowSystem();
    return platform::runWinMain(argc, argv);
}
