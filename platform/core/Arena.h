// SPDX-License-Identifier: GPL-3.0-or-later
// The shared arena of the session: opening (or creating, once) the arena file and its lock.
#pragma once

#include "platform/core/ArenaLayout.h"

#include <string>

namespace platform::arena {

class Arena {
  public:
    // Maps the arena file of the session directory, creating it when there is none. An arena whose
    // fixed fields or lock cannot be right is made again when no running program has it open, and
    // refused otherwise. Throws SessionError, with what to do, when the file is not this user's, was
    // left by another build, or is damaged while in use.
    explicit Arena(const std::string& sessionDir);
    ~Arena();
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;

    Header& header() { return *header_; }
    std::byte* base() { return reinterpret_cast<std::byte*>(header_); }

    // The program entered in the lock's holder field while this program holds the lock.
    void setHolder(HINSTANCE self) { self_ = self; }
    HINSTANCE holder() const { return self_; }

    // Takes the lock, waiting at most lockTimeoutMs(). False when it could not be had: standard error
    // then says which program holds it, and the caller fails its call. While that same holder keeps
    // the lock, later calls give up after a short wait instead of the whole limit again.
    [[nodiscard]] bool lock();
    void unlock();

    // Number of times this program found the lock left by a dead holder (for tests).
    int repairs() const { return repairs_; }
    // Whether the last lock could not be had (and so the call that asked for it failed).
    bool lastLockFailed() const { return lastLockFailed_; }

  private:
    int waitForLock();
    void reportHeld(int rc, int waitedMs);

    Header* header_ = nullptr;
    int fd_ = -1; // held open with a shared file lock: the arena is in use while anyone holds one
    std::string path_;
    HINSTANCE self_ = 0;
    int repairs_ = 0;
    bool lastLockFailed_ = false;
    int stuckHolder_ = 0; // the thread that held the lock past the limit last time, 0 = none
};

// The time limit for taking the arena lock ($ORBIS_LOCK_TIMEOUT_MS, else 10000).
int lockTimeoutMs();

// Holds the arena lock for a scope, when it could be had: test it before using the header.
class Locked {
  public:
    explicit Locked(Arena& a) : arena_(a), held_(a.lock()) {}
    ~Locked() {
        if (held_) {
            arena_.unlock();
        }
    }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;
    explicit operator bool() const { return held_; }
    Header& operator*() { return arena_.header(); }
    Header* operator->() { return &arena_.header(); }

  private:
    Arena& arena_;
    bool held_;
};

} // namespace platform::arena
