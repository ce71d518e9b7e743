// The lock of the WebAssembly build, whose program has one thread and no
// other: nothing to hold, nothing to pay.
#pragma once

namespace rt {

class Lock {
 public:
  void lock() {}
  void unlock() {}
};

}  // namespace rt
