// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/Arena.h"

#include "platform/core/ProcessInfo.h"
#include "platform/core/Session.h"
#include "platform/core/Tables.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <linux/futex.h>
#include <new>
#include <signal.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::arena {

namespace {

// How long a lock still held by the holder that passed the limit last time is waited for.
constexpr int kStuckHolderWaitMs = 100;
// The owner word of a lock that can no longer be taken (the C library's own value).
constexpr int kNotRecoverableOwner = INT_MAX - 1;
// How long a program waits for another to finish making the arena again.
constexpr int kRemakeWaitMs = 10000;

[[noreturn]] void fail(const std::string& path, const std::string& why) {
    throw SessionError("session arena " + path + ": " + why);
}

void initialiseMutex(pthread_mutex_t& m) {
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    pthread_mutexattr_setpshared(&attr, PTHREAD_PROCESS_SHARED);
    pthread_mutexattr_setrobust(&attr, PTHREAD_MUTEX_ROBUST);
    pthread_mutex_init(&m, &attr);
    pthread_mutexattr_destroy(&attr);
}

// The kind word a lock made here carries; any other makes the C library's lock take paths (priority
// protection, inheritance) it asserts on.
int mutexKind() {
    static const int kind = [] {
        pthread_mutex_t m;
        initialiseMutex(m);
        int k = m.__data.__kind;
        pthread_mutex_destroy(&m);
        return k;
    }();
    return kind;
}

void initialise(Header& h) {
    initialiseMutex(h.mutex);
    h.version = kLayoutVersion;
    h.totalBytes = static_cast<std::uint32_t>(kArenaBytes);
    h.handleCursor = kFirstHandle;
    h.heapBegin = kHeapBegin;
    h.heapEnd = kHeapEnd;
    h.heapBump = kHeapBegin;
    h.serial = 1;
    // The magic goes in last: a reader that sees it sees a complete arena.
    __atomic_store_n(&h.magic, kMagic, __ATOMIC_RELEASE);
}

void* mapFile(int fd, const std::string& path) {
    void* p = mmap(nullptr, kArenaBytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (p == MAP_FAILED) {
        fail(path, std::string("cannot be mapped: ") + std::strerror(errno));
    }
    return p;
}

// Makes a complete arena under a private name and moves it into place, so that no program ever opens
// a half-made arena. A new session's arena is linked (losing the race to another program is fine: its
// arena is used); a damaged one nobody uses is replaced.
void createArena(const std::string& dir, const std::string& path, bool replace) {
    const std::string temp = dir + "/arena." + std::to_string(getpid()) + ".new";
    unlink(temp.c_str());
    int fd = open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        fail(temp, std::string("cannot be created: ") + std::strerror(errno));
    }
    if (ftruncate(fd, static_cast<off_t>(kArenaBytes)) != 0) {
        int e = errno;
        close(fd);
        unlink(temp.c_str());
        fail(temp, std::string("cannot be sized: ") + std::strerror(e));
    }
    void* p = mapFile(fd, temp);
    close(fd);
    // Every program maps the same pages of the file, so the arena needs no write to the disk below it
    // before it is put in place: the link makes it visible only once complete.
    initialise(*static_cast<Header*>(p));
    munmap(p, kArenaBytes);
    int rc = replace ? rename(temp.c_str(), path.c_str()) : link(temp.c_str(), path.c_str());
    if (rc != 0 && (replace || errno != EEXIST)) {
        int e = errno;
        unlink(temp.c_str());
        fail(path, std::string("cannot be put in place: ") + std::strerror(e));
    }
    unlink(temp.c_str());
}

bool threadExists(int tid) {
    return kill(tid, 0) == 0 || errno == EPERM;
}

enum class Verdict { Usable, OtherBuild, Damaged };
struct Inspection {
    Verdict verdict = Verdict::Usable;
    std::string why;
};

// Judges a mapped arena by what never changes after it was made, and by its lock word. Alone (no
// other program has the arena open), a lock that is held at all is left over: nobody can let it go.
Inspection inspectMapped(const Header& h, bool alone) {
    auto damaged = [](std::string why) { return Inspection{Verdict::Damaged, std::move(why)}; };
    if (__atomic_load_n(&h.magic, __ATOMIC_ACQUIRE) != kMagic) {
        return damaged("it does not begin as a session arena");
    }
    if (h.version != kLayoutVersion) {
        if (h.version == 1) {
            return Inspection{Verdict::OtherBuild, "it has another layout version (left by another build of "
                                                   "Orbis; end its programs and remove the file)"};
        }
        return damaged("its layout version reads " + std::to_string(h.version));
    }
    if (h.totalBytes != kArenaBytes || h.heapBegin != kHeapBegin || h.heapEnd != kHeapEnd) {
        return damaged("its size or heap bounds are written over");
    }
    if (h.mutex.__data.__kind != mutexKind()) {
        return damaged("its lock is written over");
    }
    for (int look = 0; look < 3; ++look) {
        const unsigned word =
            static_cast<unsigned>(__atomic_load_n(&h.mutex.__data.__lock, __ATOMIC_ACQUIRE));
        const int tid = static_cast<int>(word & FUTEX_TID_MASK);
        if (h.mutex.__data.__owner == kNotRecoverableOwner) {
            return damaged("its lock can no longer be taken");
        }
        if (tid == 0 || (word & FUTEX_OWNER_DIED) != 0) {
            return {}; // free, or left by a holder that died: the next lock repairs the tables
        }
        if (alone) {
            return damaged("its lock is held by thread " + std::to_string(tid) +
                           ", which runs no program of it");
        }
        if (threadExists(tid)) {
            return {}; // a live holder: the lock's time limit decides
        }
        if (static_cast<unsigned>(__atomic_load_n(&h.mutex.__data.__lock, __ATOMIC_ACQUIRE)) == word) {
            return damaged("its lock is held by thread " + std::to_string(tid) + ", which does not exist");
        }
        // The word changed while we looked: look again.
    }
    return {};
}

// Takes a shared lock on the file, waiting while another program holds it exclusively (it is judging
// or remaking the arena).
bool sharedFileLock(int fd) {
    for (int waited = 0; waited < kRemakeWaitMs; waited += 5) {
        if (flock(fd, LOCK_SH | LOCK_NB) == 0) {
            return true;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            return false;
        }
        usleep(5000);
    }
    return false;
}

} // namespace

int lockTimeoutMs() {
    if (const char* text = std::getenv("ORBIS_LOCK_TIMEOUT_MS")) {
        char* end = nullptr;
        long v = std::strtol(text, &end, 10);
        if (end != text && *end == '\0' && v > 0 && v <= 3600000) {
            return static_cast<int>(v);
        }
    }
    return 10000;
}

Arena::Arena(const std::string& sessionDir) : path_(sessionDir + "/arena") {
    const std::string& path = path_;
    for (int attempt = 0;; ++attempt) {
        if (attempt == 8) {
            fail(path, "kept changing while this program opened it; start the program again");
        }
        int fd = open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0 && errno == ENOENT) {
            createArena(sessionDir, path, false);
            continue;
        }
        if (fd < 0) {
            fail(path, std::string("cannot be opened: ") + std::strerror(errno));
        }
        struct stat st {};
        if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != getuid() || (st.st_mode & 077) != 0) {
            close(fd);
            fail(path, "not a private file of this user");
        }
        // Every program holds a shared file lock for as long as it has the arena open; getting the
        // exclusive one means no running program uses it.
        const bool alone = flock(fd, LOCK_EX | LOCK_NB) == 0;
        if (!alone && !sharedFileLock(fd)) {
            close(fd);
            fail(path, "is held by a program that is making it again and does not finish; start again");
        }
        struct stat now {};
        if (stat(path.c_str(), &now) != 0 || now.st_ino != st.st_ino || now.st_dev != st.st_dev ||
            fstat(fd, &st) != 0) {
            close(fd); // replaced while we waited for the file lock: open the new one
            continue;
        }
        Inspection verdict;
        if (static_cast<std::size_t>(st.st_size) != kArenaBytes) {
            verdict = {Verdict::Damaged, "it has size " + std::to_string(st.st_size) + ", not " +
                                             std::to_string(kArenaBytes) + " (cut short?)"};
        } else {
            header_ = static_cast<Header*>(mapFile(fd, path));
            verdict = inspectMapped(*header_, alone);
        }
        if (verdict.verdict == Verdict::Usable) {
            if (alone) {
                flock(fd, LOCK_SH);
            }
            fd_ = fd;
            return;
        }
        if (header_ != nullptr) {
            munmap(header_, kArenaBytes);
            header_ = nullptr;
        }
        if (verdict.verdict == Verdict::Damaged && alone) {
            // Nothing of a running program is in it: a new arena loses nothing.
            createArena(sessionDir, path, true);
            close(fd);
            continue;
        }
        close(fd);
        if (verdict.verdict == Verdict::OtherBuild) {
            fail(path, verdict.why);
        }
        fail(path, "is damaged (" + verdict.why +
                       ") while programs of the session still use it; end every program of the session "
                       "and start again (the next program makes a new arena)");
    }
}

Arena::~Arena() {
    if (header_ != nullptr) {
        munmap(header_, kArenaBytes);
    }
    if (fd_ >= 0) {
        close(fd_);
    }
}

bool Arena::lock() {
    int rc = pthread_mutex_trylock(&header_->mutex);
    if (rc == EBUSY) {
        rc = waitForLock();
    }
    if (rc == EOWNERDEAD) {
        // The holder died inside the lock: its change may be half made. Check the tables, free
        // what the dead program held, and carry on.
        pthread_mutex_consistent(&header_->mutex);
        HINSTANCE dead = header_->lockHolder;
        ++repairs_;
        tables::repair(*header_);
        if (dead != 0 && dead != self_) {
            tables::reapProgram(*header_, dead);
        }
    } else if (rc != 0) {
        lastLockFailed_ = true;
        return false;
    }
    lastLockFailed_ = false;
    stuckHolder_ = 0;
    header_->lockHolder = self_;
    return true;
}

int Arena::waitForLock() {
    auto holderThread = [this] {
        return static_cast<int>(
            static_cast<unsigned>(__atomic_load_n(&header_->mutex.__data.__lock, __ATOMIC_RELAXED)) &
            FUTEX_TID_MASK);
    };
    // The holder that passed the limit last time and is still stopped: no use waiting the limit again.
    const bool sameHolder = stuckHolder_ != 0 && holderThread() == stuckHolder_ && [this] {
        std::optional<detail::ProcessState> s = detail::processState(stuckHolder_);
        return s && (s->state == 'T' || s->state == 't');
    }();
    const int limit = sameHolder ? kStuckHolderWaitMs : lockTimeoutMs();
    timespec deadline{};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += limit / 1000;
    deadline.tv_nsec += static_cast<long>(limit % 1000) * 1000000;
    if (deadline.tv_nsec >= 1000000000) {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000;
    }
    int rc;
    do {
        rc = pthread_mutex_clocklock(&header_->mutex, CLOCK_MONOTONIC, &deadline);
    } while (rc == EINTR);
    if (rc == ETIMEDOUT) {
        const int holder = holderThread();
        if (!sameHolder || holder != stuckHolder_) {
            reportHeld(holder, limit);
        }
        stuckHolder_ = holder;
    } else if (rc != 0 && rc != EOWNERDEAD) {
        reportHeld(-rc, 0);
    }
    return rc;
}

// Says on standard error which program keeps the lock (read without the lock, so each field is
// taken with care: the program may be changing it).
void Arena::reportHeld(int holder, int waitedMs) {
    if (holder < 0) {
        std::fprintf(stderr,
                     "%s: the lock of session arena %s cannot be taken (%s); end every program of the "
                     "session and start again\n",
                     program_invocation_short_name, path_.c_str(), std::strerror(-holder));
        return;
    }
    std::string who = holder == 0 ? std::string("a program") : "process " + std::to_string(holder);
    const HINSTANCE holderInstance = header_->lockHolder;
    for (const ProgramEntry& p : header_->programs) {
        if (p.used != 0 &&
            ((holder != 0 && p.pid == holder) || (holder == 0 && p.instance == holderInstance))) {
            char module[kModuleNameBytes];
            std::memcpy(module, p.module, sizeof module);
            module[sizeof module - 1] = '\0';
            who = std::string("program ") + module + " (process " + std::to_string(p.pid) + ")";
            break;
        }
    }
    std::fprintf(stderr,
                 "%s: the session arena %s has been held by %s for more than %d.%d s (is it stopped, or in a "
                 "debugger?); this call fails. Let that program go on, or end it.\n",
                 program_invocation_short_name, path_.c_str(), who.c_str(), waitedMs / 1000,
                 (waitedMs % 1000) / 100);
}

void Arena::unlock() {
    header_->lockHolder = 0;
    pthread_mutex_unlock(&header_->mutex);
}

} // namespace platform::arena
