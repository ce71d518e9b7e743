// Runs the micro benchmarks with google-benchmark's usual output, then
// prints each benchmark of the console layer as a ratio to its baselines,
// the bare library calls measured in the same run.  With repetitions, the
// medians are compared.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/comparisons.hpp"
#include "bench/toolchain.hpp"

namespace bench {

std::vector<Comparison>& comparisons() {
  static std::vector<Comparison> all;
  return all;
}

}  // namespace bench

namespace {

// Whether a run ended in an error instead of a time: google-benchmark 1.8
// (Debian 13) says so in `skipped`, 1.7 (Debian 12) in `error_occurred`.
template <typename Run>
bool failed(const Run& run) {
  if constexpr (requires { run.skipped; }) {
    return run.skipped != decltype(run.skipped){};
  } else {
    return run.error_occurred;
  }
}

// The console's usual output, and the CPU time of each benchmark in
// nanoseconds per iteration.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (failed(run)) continue;
      // With repetitions, the median arrives after the runs of its
      // benchmark and takes their place.
      bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (median || run.run_type == Run::RT_Iteration) {
        nanoseconds_[run.run_name.str()] = run.GetAdjustedCPUTime() *
                                           benchmark::GetTimeUnitMultiplier(benchmark::kNanosecond) /
                                           benchmark::GetTimeUnitMultiplier(run.time_unit);
      }
    }
  }

  void print_ratios() const {
    std::printf("\n");
    bench::print_toolchain();
    std::printf("CPU time per value, and the ratio to each baseline measured in this run:\n");
    for (const auto& comparison : bench::comparisons()) {
      auto subject = nanoseconds_.find(comparison.subject);
      if (subject == nanoseconds_.end()) continue;
      std::printf("%-40s %9.1f ns\n", comparison.subject.c_str(), subject->second);
      for (const auto& name : comparison.baselines) {
        auto baseline = nanoseconds_.find(name);
        if (baseline == nanoseconds_.end() || baseline->second <= 0) continue;
        std::printf("  against %-31s %9.1f ns   ratio %.2f\n", name.c_str(), baseline->second,
                    subject->second / baseline->second);
      }
    }
  }

 private:
  std::map<std::string, double> nanoseconds_;
};

}  // namespace

int main(int argc, char* argv[]) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  reporter.print_ratios();
  return 0;
}
