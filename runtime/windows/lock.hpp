// The lock of the Windows build: one opaque word, zero when unlocked.  The
// system's lock behind it is runtime/windows/lock.cpp.
#pragma once

namespace rt {

class Lock {
 public:
  void lock();
  void unlock();

 private:
  void* word_ = nullptr;
};

}  // namespace rt
