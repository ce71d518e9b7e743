// The lock of the unit table and of each unit.  The program has one thread;
// the lock is kept because a statement holds its unit from its begin call to
// its end call.  Zero-filled is unlocked (units come from xcalloc).
#pragma once

#include "runtime/platform.hpp"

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
