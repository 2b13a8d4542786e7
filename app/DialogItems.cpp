// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/DialogItems.h"

#include <algorithm>
#include <cstring>

namespace app {

void showField(HWND dlg, int id, const char* field, std::size_t width) {
    // Wider than every field of City2 and State2.
    char text[1024];
    const std::size_t n = strnlen(field, std::min(width, sizeof text - 1));
    std::memcpy(text, field, n);
    text[n] = '\0';
    SetDlgItemText(dlg, id, text);
}

} // namespace app
