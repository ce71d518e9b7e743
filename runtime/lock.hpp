// The lock of the unit table and of each unit.  The program has one thread;
// the lock is kept because a statement holds its unit from its begin call to
// its end call.  Zero-filled is unlocked (units come from xcalloc).
#pragma once

#if defined(VELMOK_PLATFORM_WINDOWS)
#include "runtime/windows/lock.hpp"
#elif defined(VELMOK_PLATFORM_POSIX) || defined(VELMOK_PLATFORM_WASM)
#include "runtime/posix/lock.hpp"
#else
#error "no platform: the build defines VELMOK_PLATFORM_<NAME> (CMakeLists.txt)"
#endif

namespace rt {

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
