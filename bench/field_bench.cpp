// The fixed-point field f15.3 of the results, beside the library calls that
// do the same conversion: std::to_chars alone (fixed, 3 decimals, of the
// value widened to double) and snprintf "%.3f".
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>

#include "bench/comparisons.hpp"
#include "bench/values.hpp"
#include "console/fixed_field.hpp"

namespace {

void field_format_fixed(benchmark::State& state) {
  bench::Cycle values(bench::field_values());
  char field[15];
  for (auto _ : state) {
    rt::format_fixed(field, values.next(), 15, 3, {.minus_on_zero = true, .plus_sign = false});
    benchmark::DoNotOptimize(field);
  }
}
BENCHMARK(field_format_fixed)->Name("field/format_fixed f15.3");

void field_to_chars(benchmark::State& state) {
  bench::Cycle values(bench::field_values());
  char text[64];
  for (auto _ : state) {
    auto result = std::to_chars(text, text + sizeof text, static_cast<double>(values.next()), std::chars_format::fixed, 3);
    benchmark::DoNotOptimize(result);
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(field_to_chars)->Name("field/std::to_chars fixed 3");

void field_snprintf(benchmark::State& state) {
  bench::Cycle values(bench::field_values());
  char text[64];
  for (auto _ : state) {
    int length = std::snprintf(text, sizeof text, "%.3f", static_cast<double>(values.next()));
    benchmark::DoNotOptimize(length);
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(field_snprintf)->Name("field/snprintf %.3f");

[[maybe_unused]] const bool compared =
    bench::compare("field/format_fixed f15.3", {"field/std::to_chars fixed 3", "field/snprintf %.3f"});

}  // namespace
