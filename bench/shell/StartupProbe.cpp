// SPDX-License-Identifier: GPL-3.0-or-later
// Orbis itself, measured: the real program that writes one byte to the descriptor named by
// $ORBIS_PROBE_FD at the end of its first paint and then closes its map window, so that it shuts down
// as it does for a person (database flushed and closed, server ended).
#include "shell/Orbis.h"

#include <cstdlib>
#include <unistd.h>

namespace {

void firstPaintDone(HWND wnd) {
    if (const char* fd = std::getenv("ORBIS_PROBE_FD")) {
        const char byte = 1;
        [[maybe_unused]] auto n = write(std::atoi(fd), &byte, 1);
    }
    PostMessage(wnd, WM_DESTROY, 0, 0);
}

const bool installed = [] {
    ORBISFIRSTPAINTDONE = firstPaintDone;
    return true;
}();

// The platform's main() calls WINMAIN; naming it here brings it in from the module's library.
[[gnu::used]] int (*const ENTRY)(HINSTANCE, HINSTANCE, LPSTR, int) = WINMAIN;

} // namespace
