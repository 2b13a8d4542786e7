// SPDX-License-Identifier: GPL-3.0-or-later
// A second copy of Orbis, for the start-up test: it joins the test's session as the program ORBIS
// while the first copy runs there and starts as the program's main() does (the early start on its
// helper while the application object is made), answers its message box, and prints what it saw:
// each box (caption, text with its line breaks written \n, owner, icon) and whether it made any window.
#include "shell/Orbis.h"

#include "platform/core/EarlyWork.h"

#include "platform/gui/Automation.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text)
        out += c == '\n' ? std::string("\\n") : std::string(1, c);
    return out;
}

// Looks through every top-level window of the session, starting from the first copy's.
bool ownsAWindow(HINSTANCE self) {
    const HWND first = FindWindow("Orbis", "Orbis");
    for (HWND w = GetWindow(first, GW_HWNDFIRST); w != 0; w = GetWindow(w, GW_HWNDNEXT))
        if (GetWindowWord(w, GWW_HINSTANCE) == self)
            return true;
    return false;
}

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const HINSTANCE previous = platform::joinSession("ORBIS");
    platform::startEarlyWork(previous);
    QApplication app(argc, argv);
    platform::finishEarlyWork();
    platform::installWindowSystem();
    platform::automation::enable();
    platform::automation::onMessageBox([](platform::automation::MessageBoxView& box) { box.press(IDOK); });
    char commandLine[] = "";
    const int code = WINMAIN(platform::currentInstance(), previous, commandLine, SW_SHOWNORMAL);
    for (const auto& box : platform::automation::messageBoxes())
        std::printf("box|%s|%s|owner %d|icon %d\n", box.caption.c_str(), escaped(box.text).c_str(),
                    static_cast<int>(box.owner), static_cast<int>(box.flags & MB_ICONMASK));
    if (!ownsAWindow(platform::currentInstance()))
        std::printf("no window\n");
    std::fflush(stdout);
    return code;
}
