// The lock of the unit table and of each unit: the platform's class Lock,
// inline where it costs nothing, and LockGuard.  The program has one
// thread; the lock is there because a unit's statements are defined as
// holding their unit from the begin call to the end call.  A zero-filled
// Lock is an unlocked one and needs no destruction, so units made with the
// cleared-memory allocator get theirs for free.
#pragma once

#if defined(VELMOK_PLATFORM_WINDOWS)
#include "runtime/windows/lock.hpp"
#elif defined(VELMOK_PLATFORM_POSIX)
#include "runtime/posix/lock.hpp"
#elif defined(VELMOK_PLATFORM_WASM)
#include "runtime/wasm/lock.hpp"
#else
#error "no platform: the build defines VELMOK_PLATFORM_<NAME> (CMakeLists.txt)"
#endif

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
