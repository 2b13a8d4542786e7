// The shared arena of the session: opening (or creating, once) the arena file and its lock.
#pragma once

#include "platform/core/ArenaLayout.h"

#include <string>

namespace platform::arena {

class Arena {
  public:
    // Maps the arena file of the session directory, creating it when there is none. Throws
    // SessionError when the file is not this user's, or has another size, magic or layout version.
    explicit Arena(const std::string& sessionDir);
    ~Arena();
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;

    Header& header() { return *header_; }
    std::byte* base() { return reinterpret_cast<std::byte*>(header_); }

    // The program entered in the lock's holder field while this program holds the lock.
    void setHolder(HINSTANCE self) { self_ = self; }
    HINSTANCE holder() const { return self_; }

    void lock();
    void unlock();

    // Number of times this program found the lock left by a dead holder (for tests).
    int repairs() const { return repairs_; }

  private:
    Header* header_ = nullptr;
    HINSTANCE self_ = 0;
    int repairs_ = 0;
};

// Holds the arena lock for a scope.
class Locked {
  public:
    explicit Locked(Arena& a) : arena_(a) { arena_.lock(); }
    ~Locked() { arena_.unlock(); }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;
    Header& operator*() { return arena_.header(); }
    Header* operator->() { return &arena_.header(); }

  private:
    Arena& arena_;
};

} // namespace platform::arena
