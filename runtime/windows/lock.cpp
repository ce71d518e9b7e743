// The lock of the Windows build (lock.hpp): the system's slim reader/writer
// lock in rt::Lock's one word, whose zero is unlocked (SRWLOCK_INIT).
#include "runtime/windows/lock.hpp"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace rt {

static_assert(sizeof(SRWLOCK) == sizeof(void*));

void Lock::lock() { AcquireSRWLockExclusive(reinterpret_cast<PSRWLOCK>(&word_)); }
void Lock::unlock() { ReleaseSRWLockExclusive(reinterpret_cast<PSRWLOCK>(&word_)); }

}  // namespace rt
