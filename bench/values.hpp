// The values that the micro benchmarks convert, the same for a subject and
// its baselines: results as the dialogue prints them, and the texts that a
// user types at a value prompt.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace bench {

// 1024 binary32 values of either sign, spread over the magnitudes 0.001 to
// 10^9 that the f15.3 field shows, from a fixed seed.
const std::vector<float>& field_values();

// Typed values as a value line holds them: short decimal texts with a point
// or an exponent, at most 12 bytes.
const std::vector<std::string>& typed_values();

// Cycles through a set of inputs, one per iteration.
template <typename T>
class Cycle {
 public:
  explicit Cycle(const std::vector<T>& items) : items_(items) {}
  const T& next() {
    const T& item = items_[at_];
    at_ = at_ + 1 == items_.size() ? 0 : at_ + 1;
    return item;
  }

 private:
  const std::vector<T>& items_;
  std::size_t at_ = 0;
};

}  // namespace bench
