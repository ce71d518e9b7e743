// Which micro benchmarks are compared with which: each benchmark of the
// console layer has the bare library calls that do the same job as its
// baselines, and the run ends with the ratios of their times.
#pragma once

#include <string>
#include <vector>

namespace bench {

struct Comparison {
  std::string subject;
  std::vector<std::string> baselines;
};

std::vector<Comparison>& comparisons();

// Registers a comparison; a benchmark file keeps the result in a constant.
inline bool compare(std::string subject, std::vector<std::string> baselines) {
  comparisons().push_back({std::move(subject), std::move(baselines)});
  return true;
}

}  // namespace bench
