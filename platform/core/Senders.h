// SPDX-License-Identifier: GPL-3.0-or-later
// Who sent a message from another program. A connection introduces itself with an instance; that
// claim counts only when the program table lists that instance under the process at the other end of
// the connection (its credentials as the socket reports them).
#pragma once

#include "platform/core/Process.h"

#include <cstdint>

namespace platform::detail {

// The claimed instance when the program table gives it the connection's process id, else 0.
HINSTANCE provenSender(Process& p, HINSTANCE claimed, std::int32_t peerPid);

} // namespace platform::detail
