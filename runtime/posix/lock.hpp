// The lock of the Linux and the WebAssembly builds: nothing to hold, nothing
// to pay (one thread).
#pragma once

namespace rt {

class Lock {
 public:
  void lock() {}
  void unlock() {}
};

}  // namespace rt
