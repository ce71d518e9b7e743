#include "bench/values.hpp"

#include <cmath>
#include <random>

namespace bench {

const std::vector<float>& field_values() {
  static const std::vector<float> values = [] {
    std::mt19937 random(12);
    std::uniform_real_distribution<float> significand(1.0f, 10.0f);
    std::uniform_int_distribution<int> power(-3, 8);
    std::vector<float> result;
    for (int i = 0; i < 1024; ++i) {
      float value = significand(random) * std::pow(10.0f, static_cast<float>(power(random)));
      result.push_back(i % 2 == 0 ? value : -value);
    }
    return result;
  }();
  return values;
}

const std::vector<std::string>& typed_values() {
  static const std::vector<std::string> values = {
      "3", "4", "100", "50", "-4", "0.001", "1.5", "-12.75", "8.333333", "1e-5", "2.2E3", "47000", "0.0068", "-330.5",
      "123456789012", "3.14159265",
  };
  return values;
}

}  // namespace bench
