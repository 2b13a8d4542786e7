// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Text.h"

#include "platform/gui/TextOrder.h"

#include <string_view>

namespace app {

bool sameIgnoringCase(const char* a, const char* b, std::size_t width) {
    // The length stops at width, so a name that fills its field without a terminator is not
    // overrun.
    return platform::gui::compareText(std::string_view(a, strnlen(a, width)),
                                      std::string_view(b, strnlen(b, width))) == 0;
}

} // namespace app
