// SPDX-License-Identifier: GPL-3.0-or-later
// A record field shown in a dialog item.
#pragma once

#include "app/Platform.h"

#include <cstddef>

namespace app {

// Shows a record field of `width` bytes in a control: its text up to its terminator, within the field.
void showField(HWND dlg, int id, const char* field, std::size_t width);

} // namespace app
