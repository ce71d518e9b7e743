// The lock of the Linux build: nothing to hold, nothing to pay.
#pragma once

namespace rt {

class Lock {
 public:
  void lock() {}
  void unlock() {}
};

}  // namespace rt
