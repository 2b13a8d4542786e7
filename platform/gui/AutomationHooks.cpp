// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gui/AutomationHooks.h"

#include <utility>

namespace platform::gui {
namespace {
AutomationHooks& hooks() {
    // Built on the first call, so even code running during static initialisation finds a set,
    // empty until one replaces it.
    static AutomationHooks h;
    return h;
}
} // namespace

void setAutomationHooks(AutomationHooks h) { hooks() = std::move(h); }
const AutomationHooks& automationHooks() { return hooks(); }

} // namespace platform::gui
