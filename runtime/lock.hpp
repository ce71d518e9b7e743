// The Windows build guards the unit table and each unit with a lock that is
// never contended (the program has one thread); elsewhere it costs nothing.
// The lock is one opaque word: a zero-filled lock is an unlocked one and
// needs no destruction, so units made with the cleared-memory allocator get
// theirs for free.  The system's lock behind it stays in platform_windows.cpp.
#pragma once

namespace rt {

#ifdef _WIN32
class Lock {
 public:
  void lock();
  void unlock();

 private:
  void* word_ = nullptr;
};
#else
class Lock {
 public:
  void lock() {}
  void unlock() {}
};
#endif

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
