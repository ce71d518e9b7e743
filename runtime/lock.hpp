// The Windows build guards the unit table and each unit with a lock that is
// never contended (the program has one thread); elsewhere it costs nothing.
// A zero-filled lock is an unlocked one and needs no destruction, so units
// made with the cleared-memory allocator get theirs for free.
#pragma once

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace rt {
struct Lock {
  SRWLOCK lock_ = SRWLOCK_INIT;
  void lock() { AcquireSRWLockExclusive(&lock_); }
  void unlock() { ReleaseSRWLockExclusive(&lock_); }
};
}  // namespace rt
#else
namespace rt {
struct Lock {
  void lock() {}
  void unlock() {}
};
}  // namespace rt
#endif
