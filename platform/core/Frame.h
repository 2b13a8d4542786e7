// SPDX-License-Identifier: GPL-3.0-or-later
// The frames on the message sockets. A program connects to another's socket once, says who it is
// (Hello), and then sends it Send and Post frames on that connection; the answer to a Send comes
// back on the same connection as a Reply with the Send's sequence number. A Send carries the moment its
// sender's time limit ends on CLOCK_MONOTONIC, which both programs read alike: a change the receiver
// could only finish after it must not be made (see sendDeadlineNs()).
#pragma once

#include "platform/core/Types.h"

#include <cstdint>

namespace platform::detail {

enum class FrameKind : std::uint32_t { Hello = 1, Send = 2, Post = 3, Reply = 4 };

// Reply status: the window answered, or the handle names no window of the program.
constexpr std::uint32_t kAnswered = 0;
constexpr std::uint32_t kNoWindow = 1;
// The message carries a pointer of the sender's (a text, a structure), which means nothing here.
constexpr std::uint32_t kRefused = 2;

// Messages whose lParam points into the sending program: refused when they come from another one.
constexpr bool carriesPointer(UINT msg) {
    return msg == WM_CREATE || msg == WM_SETTEXT || msg == WM_GETTEXT;
}

struct Frame {
    FrameKind kind;
    std::uint32_t seq;
    HWND hwnd;
    UINT msg;
    WPARAM wParam;
    HINSTANCE sender;
    std::uint32_t status;
    std::uint32_t reserved;
    std::int64_t lParam;
    std::int64_t result;
    // Send: the sender's deadline in CLOCK_MONOTONIC nanoseconds; 0 when it gives none.
    std::int64_t deadlineNs;
};
static_assert(sizeof(Frame) == 48);

} // namespace platform::detail
