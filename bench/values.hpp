// The values that the micro benchmarks convert, the same for a subject and
// its baselines: results as the dialogue prints them, and the texts that a
// user types at a value prompt.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace bench {

// 1024 binary32 values of either sign, spread over the magnitudes 0.001 to
// 10^9 that the f15.3 field shows, from a fixed seed.
const std::vector<float>& field_values();

// Typed values as a value line holds them: short decimal texts with a point
// or an exponent, at most 12 bytes.
const std::vector<std::string>& typed_values();

// The bare library conversions that the f15.3 field is compared with, of
// the value widened to double: into `text`, returning the length.
using LibraryConversion = std::size_t (*)(char (&text)[64], float value);

// std::to_chars alone, fixed with 3 decimals.
inline std::size_t to_chars_fixed_3(char (&text)[64], float value) {
  auto result = std::to_chars(text, text + sizeof text, static_cast<double>(value), std::chars_format::fixed, 3);
  return static_cast<std::size_t>(result.ptr - text);
}

// snprintf "%.3f".
inline std::size_t snprintf_fixed_3(char (&text)[64], float value) {
  return static_cast<std::size_t>(std::snprintf(text, sizeof text, "%.3f", static_cast<double>(value)));
}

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
