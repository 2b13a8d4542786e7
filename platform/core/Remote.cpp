// Messages between programs: not carried yet; another program's windows are seen but not reached.
#include "platform/core/Remote.h"

#include "platform/core/Tables.h"

#include <poll.h>
#include <unistd.h>

namespace platform::detail {

class Channel {};
Process::Process() = default;
Process::~Process() = default;

std::string openChannel(Process& p) { return "p" + std::to_string(getpid()) + ".sock"; (void)p; }
void closeChannel(Process&) {}

std::optional<LRESULT> sendRemote(Process&, HINSTANCE, HWND, UINT, WPARAM, LPARAM) { return std::nullopt; }
bool postRemote(Process&, HINSTANCE, HWND, UINT, WPARAM, LPARAM) { return false; }

bool aliveLocked(Process&, arena::Header& h, HINSTANCE instance) { return tables::program(h, instance) != nullptr; }

void serveIncoming(Process&) {}

void waitIncoming(Process& p, int timeoutMs) {
    if (p.loop.wait) {
        p.loop.wait({}, timeoutMs);
        return;
    }
    poll(nullptr, 0, timeoutMs < 0 ? 100 : timeoutMs);
}

} // namespace platform::detail

namespace platform {
bool isInstanceRunning(HINSTANCE instance) {
    auto& p = detail::process();
    arena::Locked h(*p.arena);
    return instance == p.instance || detail::aliveLocked(p, *h, instance);
}
std::vector<int> loopDescriptors() { return {}; }
void watchInstance(HINSTANCE, std::function<void()>) {}
int startTimeoutMs() { return 8000; }
} // namespace platform

HINSTANCE LoadModule(LPCSTR, LPVOID) { return 2; }
