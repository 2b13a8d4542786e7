// SPDX-License-Identifier: GPL-3.0-or-later
// main() of a program without a GUI: the platform entry runs WINMAIN.
#include "platform/core/Api.h"
#include "platform/core/StartupTrace.h"

int main(int argc, char** argv) {
    platform::startupMark("main");
    return platform::runWinMain(argc, argv);
}
