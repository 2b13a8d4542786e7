#include "platform/core/Arena.h"

#include "platform/core/Session.h"
#include "platform/core/Tables.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::arena {

namespace {

[[noreturn]] void fail(const std::string& path, const std::string& why) {
    throw SessionError("session arena " + path + ": " + why);
}

void initialise(Header& h) {
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    pthread_mutexattr_setpshared(&attr, PTHREAD_PROCESS_SHARED);
    pthread_mutexattr_setrobust(&attr, PTHREAD_MUTEX_ROBUST);
    pthread_mutex_init(&h.mutex, &attr);
    pthread_mutexattr_destroy(&attr);
    h.version = kLayoutVersion;
    h.totalBytes = static_cast<std::uint32_t>(kArenaBytes);
    h.handleCursor = kFirstHandle;
    h.heapBegin = kHeapBegin;
    h.heapEnd = static_cast<std::uint32_t>(kArenaBytes);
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

// Makes a complete arena under a private name and links it into place, so that no program ever
// opens a half-made arena. Losing the race to another program is fine: its arena is used.
void createArena(const std::string& dir, const std::string& path) {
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
    initialise(*static_cast<Header*>(p));
    msync(p, sizeof(Header), MS_SYNC);
    munmap(p, kArenaBytes);
    if (link(temp.c_str(), path.c_str()) != 0 && errno != EEXIST) {
        int e = errno;
        unlink(temp.c_str());
        fail(path, std::string("cannot be linked into place: ") + std::strerror(e));
    }
    unlink(temp.c_str());
}

} // namespace

Arena::Arena(const std::string& sessionDir) {
    const std::string path = sessionDir + "/arena";
    int fd = open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        createArena(sessionDir, path);
        fd = open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    }
    if (fd < 0) {
        fail(path, std::string("cannot be opened: ") + std::strerror(errno));
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != getuid() || (st.st_mode & 077) != 0) {
        close(fd);
        fail(path, "not a private file of this user");
    }
    if (static_cast<std::size_t>(st.st_size) != kArenaBytes) {
        close(fd);
        fail(path, "has size " + std::to_string(st.st_size) + ", expected " + std::to_string(kArenaBytes));
    }
    header_ = static_cast<Header*>(mapFile(fd, path));
    close(fd);
    if (__atomic_load_n(&header_->magic, __ATOMIC_ACQUIRE) != kMagic || header_->version != kLayoutVersion ||
        header_->totalBytes != kArenaBytes) {
        munmap(header_, kArenaBytes);
        header_ = nullptr;
        fail(path, "has another layout version (left by another build of Orbis; end its programs and "
                   "remove the file)");
    }
}

Arena::~Arena() {
    if (header_ != nullptr) {
        munmap(header_, kArenaBytes);
    }
}

void Arena::lock() {
    int rc = pthread_mutex_lock(&header_->mutex);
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
        throw SessionError(std::string("session arena lock unusable: ") + std::strerror(rc));
    }
    header_->lockHolder = self_;
}

void Arena::unlock() {
    header_->lockHolder = 0;
    pthread_mutex_unlock(&header_->mutex);
}

} // namespace platform::arena
