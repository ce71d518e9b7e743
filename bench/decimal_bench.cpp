// The decimal conversion of typed values to binary32, beside the bare
// std::from_chars: the conversion of a whole number text, and the one that
// the free-form scan makes from the digits, point and exponent it has
// collected.
#include <benchmark/benchmark.h>

#include <charconv>

#include "bench/comparisons.hpp"
#include "bench/values.hpp"
#include "console/decimal.hpp"
#include "console/real_text.hpp"

namespace {

constexpr const char* text_name = "decimal/decimal_to_binary32";
constexpr const char* scanned_name = "decimal/scanned digits to binary32";
constexpr const char* from_chars_name = "decimal/std::from_chars";

void decimal_text(benchmark::State& state) {
  bench::Cycle texts(bench::typed_values());
  float value = 0;
  for (auto _ : state) {
    const std::string& text = texts.next();
    benchmark::DoNotOptimize(console::detail::decimal_to_binary32(text.data(), text.size(), value));
    benchmark::DoNotOptimize(value);
  }
}
BENCHMARK(decimal_text)->Name(text_name);

// The parts of a number text as the real item scan hands them over.
console::detail::RealText scanned(const std::string& text) {
  console::detail::RealText number;
  bool exponent = false;
  for (char c : text) {
    if (c == '-' && !exponent) number.set_negative(true);
    else if (c == '-') number.set_exponent_negative(true);
    else if (c == '.') number.add_point();
    else if (c == 'e' || c == 'E') exponent = true;
    else if (exponent) number.add_exponent_digit(c);
    else number.add_digit(c);
  }
  return number;
}

void decimal_scanned(benchmark::State& state) {
  bench::Cycle texts(bench::typed_values());
  float value = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(scanned(texts.next()).convert(value));
    benchmark::DoNotOptimize(value);
  }
}
BENCHMARK(decimal_scanned)->Name(scanned_name);

void decimal_from_chars(benchmark::State& state) {
  bench::Cycle texts(bench::typed_values());
  float value = 0;
  for (auto _ : state) {
    const std::string& text = texts.next();
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    benchmark::DoNotOptimize(result);
    benchmark::DoNotOptimize(value);
  }
}
BENCHMARK(decimal_from_chars)->Name(from_chars_name);

[[maybe_unused]] const bool compared_text = bench::compare(text_name, {from_chars_name});
[[maybe_unused]] const bool compared_scanned = bench::compare(scanned_name, {from_chars_name});

}  // namespace
