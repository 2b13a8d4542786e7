// SPDX-License-Identifier: GPL-3.0-or-later
// The extra bytes of this program's windows (cbWndExtra), read and written by index.
#include "platform/core/Api.h"
#include "platform/core/Process.h"

#include <cstring>

namespace detail = platform::detail;

namespace {

// Moves fixed-size values in and out of a window's extra bytes, for windows that localWindow
// finds. The setters go through putExtra, which returns the value it replaces. An unknown window,
// a negative index or a value reaching past the block yields 0 and changes nothing.
template <typename T> T putExtra(HWND wnd, int index, T value) {
    detail::LocalWindow* local = detail::localWindow(wnd);
    // With 4 extra bytes, a 2-byte value fits at index 2 (2 + 2 = 4) but not at 3.
    if (local == nullptr || index < 0 || static_cast<std::size_t>(index) + sizeof(T) > local->extra.size()) {
        return 0;
    }
    T old;
    std::memcpy(&old, local->extra.data() + index, sizeof old);
    std::memcpy(local->extra.data() + index, &value, sizeof value);
    return old;
}

} // namespace

WORD SetWindowWord(HWND wnd, int index, WORD value) {
    return putExtra<WORD>(wnd, index, value);
}

LONG GetWindowLong(HWND wnd, int index) {
    detail::LocalWindow* local = detail::localWindow(wnd);
    if (local == nullptr || index < 0 ||
        static_cast<std::size_t>(index) + sizeof(LONG) > local->extra.size()) {
        return 0;
    }
    LONG v;
    // memcpy, since an index need not be aligned for a LONG.
    std::memcpy(&v, local->extra.data() + index, sizeof v);
    return v;
}

LONG SetWindowLong(HWND wnd, int index, LONG value) {
    return putExtra<LONG>(wnd, index, value);
}
