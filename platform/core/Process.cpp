// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/Process.h"

#include "platform/core/Channel.h"
#include "platform/core/ProcessInfo.h"
#include "platform/core/Remote.h"
#include "platform/core/Session.h"
#include "platform/core/StartupTrace.h"
#include "platform/core/Tables.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

namespace platform::detail {

// Joins this process to the shared session, keeps its single Process state and takes it out again
// at exit. join() opens the channel, then under one hold of the arena lock claims a program slot
// and an instance handle, fills in the entry and looks up the previous instance. Only then is the
// state published through joinedProcess, which the accessors here read. leaveSession() reaps the
// entry and closes the channel but leaves the state object in place, so later calls still find it.
bool CaseLess::operator()(const std::string& a, const std::string& b) const {
    return strcasecmp(a.c_str(), b.c_str()) < 0;
}

namespace {

std::unique_ptr<Process>& slot() {
    static std::unique_ptr<Process> p;
    return p;
}

std::string defaultModuleName() {
    std::string name = program_invocation_short_name;
    // "editor.exe" becomes "EDITOR"; a name that is just ".exe" keeps it, so the result is not
    // empty.
    if (name.size() > 4 && strcasecmp(name.c_str() + name.size() - 4, ".exe") == 0) {
        name.resize(name.size() - 4);
    }
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return name;
}

// The most recently started live program of the module other than this one; 0 when none.
HINSTANCE previousOf(Process& p, arena::Header& h, const std::string& module) {
    HINSTANCE best = 0;
    std::uint64_t bestSerial = 0;
    for (auto& entry : h.programs) {
        if (entry.used == 0 || entry.instance == p.instance ||
            strcasecmp(entry.module, module.c_str()) != 0) {
            continue;
        }
        // Copied before aliveLocked, which can clear the entry of a program that has ended.
        HINSTANCE candidate = entry.instance;
        std::uint64_t serial = entry.startSerial;
        // Of live entries with serials 4 and 9 the one with 9 wins, in whichever order they stand.
        if (aliveLocked(p, h, candidate) && serial >= bestSerial) {
            best = candidate;
            bestSerial = serial;
        }
    }
    return best;
}

// Gives kMaxPrograms when no slot is free; test for that before using it as an index.
std::uint32_t freeProgramSlot(arena::Header& h) {
    std::uint32_t slot = 0;
    while (slot < arena::kMaxPrograms && h.programs[slot].used != 0) {
        ++slot;
    }
    return slot;
}

void leaveAtExit() {
    platform::leaveSession();
}

} // namespace

Process* joinedProcess = nullptr;

HINSTANCE join(const std::string& moduleName) {
    // A repeated join ignores its module name and gives the previous instance found the first
    // time.
    if (Process* existing = joined()) {
        return existing->previous;
    }
    // Held locally until the join succeeds: an exception below destroys it and leaves
    // joinedProcess null.
    auto p = std::make_unique<Process>();
    p->module = moduleName.substr(0, arena::kModuleNameBytes - 1);
    if (const char* starter = std::getenv("ORBIS_STARTER")) {
        // Told by LoadModule only to the program it starts, never passed on by this one.
        p->starter = static_cast<HINSTANCE>(std::strtoul(starter, nullptr, 10));
        unsetenv("ORBIS_STARTER");
    }
    // The variable stays set, because signalFirstWait still has to read the number from it.
    if (const char* fdText = std::getenv("ORBIS_READY_FD")) {
        // The descriptor that tells our starter we are ready must not reach programs we start.
        fcntl(std::atoi(fdText), F_SETFD, FD_CLOEXEC);
    }
    p->arena = std::make_unique<arena::Arena>(platform::sessionDirectory());
    // Opened before the entry is written, since the entry publishes the socket's name to other
    // programs.
    const std::string socketName = openChannel(*p);
    {
        arena::Locked h(*p->arena);
        if (!h) {
            throw SessionError("session " + platform::sessionDirectory() +
                               ": another program keeps the shared arena locked (see above); let it go on "
                               "or end it, then start this program again");
        }
        if (!tables::headerFieldsSane(*h)) {
            tables::repair(*h); // written over: the heap's own fields are rebuilt from its blocks
        }
        std::uint32_t programSlot = freeProgramSlot(*h);
        if (programSlot == arena::kMaxPrograms) {
            // The table is full: programs that crashed leave their entries until someone looks.
            for (auto& entry : h->programs) {
                if (entry.used != 0) {
                    HINSTANCE other = entry.instance;
                    aliveLocked(*p, *h, other);
                    p->channel->drop(other); // made before this program had its instance to give
                }
            }
            programSlot = freeProgramSlot(*h);
        }
        if (programSlot == arena::kMaxPrograms) {
            throw SessionError("session " + platform::sessionDirectory() +
                               " has no room for another program");
        }
        HINSTANCE instance = tables::allocHandle(*h, arena::HandleKind::Instance, 0, programSlot);
        if (instance == 0) {
            throw SessionError("session " + platform::sessionDirectory() + " has no free handle");
        }
        // An instance handle owns itself; its number was not known when it was allocated with
        // owner 0.
        h->handles[instance].owner = instance;
        arena::ProgramEntry& entry = h->programs[programSlot];
        entry = arena::ProgramEntry{};
        entry.used = 1;
        entry.instance = instance;
        entry.pid = getpid();
        entry.startTime = ownStartTime();
        entry.startSerial = h->serial++;
        tables::copyField(entry.module, sizeof entry.module, p->module.c_str());
        tables::copyField(entry.socketName, sizeof entry.socketName, socketName.c_str());
        // Must be set before previousOf, which skips this program's own entry by comparing
        // instances.
        p->instance = instance;
        p->arena->setHolder(instance);
        setChannelInstance(*p);
        p->previous = previousOf(*p, *h, p->module);
    }
    slot() = std::move(p);
    joinedProcess = slot().get();
    static bool registered = false;
    if (!registered) {
        registered = true;
        // Registered after slot() has built its static pointer: exit runs in reverse order, so
        // leaveAtExit still finds the state alive.
        std::atexit(leaveAtExit);
    }
    return slot()->previous;
}

Process& joinByFileName() {
    join(defaultModuleName());
    // Not null here, as a join that fails throws instead of returning.
    return *joined();
}

LocalWindow* localWindow(HWND wnd) {
    Process* p = joined();
    if (p == nullptr) {
        return nullptr;
    }
    // The pointer stays valid while other windows are added, as an unordered_map does not move its
    // elements, but not once this window is erased.
    auto it = p->windows.find(wnd);
    return it == p->windows.end() ? nullptr : &it->second;
}

void signalFirstWait(Process& p) {
    if (p.firstWaitSignalled) {
        return;
    }
    p.firstWaitSignalled = true;
    platform::startupMark("first wait");
    const char* fdText = std::getenv("ORBIS_READY_FD");
    if (fdText == nullptr) {
        return;
    }
    int fd = std::atoi(fdText);
    // Removed so that programs started later do not take the number for a descriptor of their own.
    unsetenv("ORBIS_READY_FD");
    // Leaves the standard streams alone, and also text that is no number, for which atoi gives 0;
    // F_GETFD fails on a descriptor that is not open.
    if (fd <= 2 || fcntl(fd, F_GETFD) < 0) {
        return;
    }
    WORD instance = p.instance;
    ssize_t n;
    // A signal can interrupt the write before anything is sent, so only EINTR repeats it.
    do {
        n = write(fd, &instance, sizeof instance);
    } while (n < 0 && errno == EINTR);
    close(fd);
}

} // namespace platform::detail

namespace platform {

HINSTANCE joinSession(const std::string& moduleName) {
    return detail::join(moduleName);
}

HINSTANCE starterInstance() {
    detail::Process* p = detail::joined();
    return p == nullptr ? HINSTANCE{0} : p->starter;
}

HINSTANCE currentInstance() {
    detail::Process* p = detail::joined();
    return p == nullptr ? HINSTANCE{0} : p->instance;
}

void leaveSession() {
    detail::Process* p = detail::joined();
    if (p == nullptr || p->left) {
        return;
    }
    // Set first, so that the exit handler does nothing after runWinMain has already left.
    p->left = true;
    {
        // The inner scope gives the arena lock back before the windows and the channel are torn
        // down.
        arena::Locked h(*p->arena);
        if (h) {
            tables::reapProgram(*h, p->instance); // else others judge this program ended by its process
        }
    }
    p->windows.clear();
    detail::closeChannel(*p);
}

void setLoopHooks(LoopHooks hooks) {
    // Goes through process(), so setting hooks joins the session if that has not happened yet.
    detail::process().loop = std::move(hooks);
}

void setWindowHooks(WindowHooks hooks) {
    detail::process().windowHooks = std::move(hooks);
}

HINSTANCE senderInstance() {
    detail::Process* p = detail::joined();
    // callLocal sets this around each window procedure: this program's own instance for a send
    // within it, 0 for a dispatched message.
    return p == nullptr ? HINSTANCE{0} : p->sender;
}

} // namespace platform
