// The fixed-point field f15.3 of the results, beside the library calls that
// do the same conversion: std::to_chars alone (fixed, 3 decimals, of the
// value widened to double) and snprintf "%.3f".
#include <benchmark/benchmark.h>

#include "bench/comparisons.hpp"
#include "bench/values.hpp"
#include "console/fixed_field.hpp"

namespace {

constexpr const char* format_fixed_name = "field/format_fixed f15.3";
constexpr const char* to_chars_name = "field/std::to_chars fixed 3";
constexpr const char* snprintf_name = "field/snprintf %.3f";

void field_format_fixed(benchmark::State& state) {
  bench::Cycle values(bench::field_values());
  char field[15];
  for (auto _ : state) {
    console::detail::format_fixed(field, values.next(), 15, 3, {.minus_on_zero = true, .plus_sign = false});
    benchmark::DoNotOptimize(field);
  }
}
BENCHMARK(field_format_fixed)->Name(format_fixed_name);

template <bench::LibraryConversion convert>
void field_library(benchmark::State& state) {
  bench::Cycle values(bench::field_values());
  char text[64];
  for (auto _ : state) {
    benchmark::DoNotOptimize(convert(text, values.next()));
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(field_library<bench::to_chars_fixed_3>)->Name(to_chars_name);
BENCHMARK(field_library<bench::snprintf_fixed_3>)->Name(snprintf_name);

[[maybe_unused]] const bool compared = bench::compare(format_fixed_name, {to_chars_name, snprintf_name});

}  // namespace
