// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/Senders.h"

#include "platform/core/Tables.h"

namespace platform::detail {

// Looks the claimed instance up in the program table under the arena lock; a failed lock, a
// missing entry or another pid gives 0.
HINSTANCE provenSender(Process& p, HINSTANCE claimed, std::int32_t peerPid) {
    if (claimed == 0 || peerPid <= 0) {
        return 0;
    }
    arena::Locked h(*p.arena);
    const arena::ProgramEntry* e = h ? tables::program(*h, claimed) : nullptr;
    return e != nullptr && e->pid == peerPid ? claimed : HINSTANCE{0};
}

} // namespace platform::detail
