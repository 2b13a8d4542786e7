// SPDX-License-Identifier: GPL-3.0-or-later
// MessageBox: held for later when asked for by the program's early work (see EarlyWork.h), else a test
// handler when one is installed, else the box of the GUI half, else the caption and text on standard
// error with the answer IDOK.
#include "platform/core/Api.h"
#include "platform/core/EarlyWork.h"

#include <cstdio>
#include <utility>

namespace {

platform::MessageBoxHandler& testHandler() {
    static platform::MessageBoxHandler handler;
    return handler;
}

platform::MessageBoxHandler& implementation() {
    static platform::MessageBoxHandler box;
    return box;
}

} // namespace

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT flags) {
    const std::string t = text == nullptr ? "" : text;
    const std::string c = caption == nullptr ? "Error" : caption;
    if (platform::detail::holdEarlyMessageBox(owner, t, c, flags)) {
        return IDOK;
    }
    if (auto& handler = testHandler()) {
        return handler(owner, t, c, flags);
    }
    if (auto& box = implementation()) {
        return box(owner, t, c, flags);
    }
    std::fprintf(stderr, "[%s] %s\n", c.c_str(), t.c_str());
    std::fflush(stderr);
    return IDOK;
}

namespace platform {

MessageBoxHandler setMessageBoxHandler(MessageBoxHandler handler) {
    return std::exchange(testHandler(), std::move(handler));
}

MessageBoxHandler setMessageBoxImplementation(MessageBoxHandler box) {
    return std::exchange(implementation(), std::move(box));
}

} // namespace platform
