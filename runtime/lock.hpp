// The Windows build guards the unit table and each unit with a lock that is
// never contended (the program has one thread); elsewhere it costs nothing.
// A zero-filled lock is an unlocked one and needs no destruction, so units
// made with the cleared-memory allocator get theirs for free.  The class
// Lock of each build is in runtime/posix/ and runtime/windows/, whichever
// of the two CMake puts on the include path.
#pragma once

#include "platform_lock.hpp"

namespace rt {

// Holds a lock for the rest of a scope.
class LockGuard {
 public:
  explicit LockGuard(Lock& lock) : lock_(lock) { lock_.lock(); }
  ~LockGuard() { lock_.unlock(); }
  LockGuard(const LockGuard&) = delete;
  LockGuard& operator=(const LockGuard&) = delete;

 private:
  Lock& lock_;
};

}  // namespace rt
