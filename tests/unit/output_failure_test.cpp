// A write to standard output that fails is ignored while the program runs,
// but the normal end of the run reports the first such failure and exits
// with status 1.  Failures of standard error are never reported.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "console/io.hpp"
#include "tests/support/console_redirect.hpp"
#include "tests/support/syscall_log.hpp"

namespace {

using testing_support::ConsoleRedirect;
using testing_support::Endpoint;

void write_record(std::int32_t unit, const std::string& text) {
  console::StatementBlock io{.file = "test", .line = 1, .unit = unit};
  console::st_write(io);
  console::transfer_character_write(io, text.data(), text.size());
  console::st_write_done(io);
}

struct FailedWrites {
  std::string name;
  Endpoint output;
  int fd;               // the descriptor whose writes fail
  int successful;       // the writes that go through first
  std::vector<int> errors;  // one injected error after the other, each for the rest of the run
  std::string report;   // empty: the run ends normally
  friend void PrintTo(const FailedWrites& f, std::ostream* os) { *os << f.name; }
};

// Three records on the failing descriptor's unit, the first failure after
// `successful` writes and each later record failing with the next error,
// then the end of the run.  Standard error is the death test's own.
void run_and_finish(const FailedWrites& f) {
  setenv("LC_ALL", "C", 1);
  ConsoleRedirect console({}, Endpoint::pipe, f.output);
  for (std::size_t i = 0; i < 3; ++i) {
    if (i < f.errors.size()) testing_support::inject_write_error(f.fd, i == 0 ? f.successful : 0, f.errors[i]);
    write_record(f.fd == 1 ? 6 : 0, "record " + std::to_string(i));
  }
  console::finish_output();
  testing_support::clear_write_error();
  std::exit(0);
}

class OutputFailure : public testing::TestWithParam<FailedWrites> {};

TEST_P(OutputFailure, ReportedOnceAtTheEndOfTheRun) {
  const FailedWrites& f = GetParam();
  if (f.report.empty()) EXPECT_EXIT(run_and_finish(f), testing::ExitedWithCode(0), "^$");
  else EXPECT_EXIT(run_and_finish(f), testing::ExitedWithCode(1), "^" + f.report + "$");
}

INSTANTIATE_TEST_SUITE_P(
    Writes, OutputFailure,
    testing::Values(
        FailedWrites{"pipe_every_write", Endpoint::pipe, 1, 0, {EIO},
                     "Operating system error: Input/output error\nCannot write to standard output\n"},
        FailedWrites{"pipe_after_two_records", Endpoint::pipe, 1, 2, {ENOSPC},
                     "Operating system error: No space left on device\nCannot write to standard output\n"},
        // The first failure's error is the one reported.
        FailedWrites{"first_failure_counts", Endpoint::pipe, 1, 0, {EIO, ENOSPC, EPIPE},
                     "Operating system error: Input/output error\nCannot write to standard output\n"},
        // A regular file's buffer is written out by the end of the run: its failure counts too.
        FailedWrites{"file_buffer_at_the_end", Endpoint::file, 1, 0, {ENOSPC},
                     "Operating system error: No space left on device\nCannot write to standard output\n"},
        // A write that takes no byte and gives no error number lost its bytes too.
        FailedWrites{"write_of_nothing", Endpoint::pipe, 1, 1, {0},
                     "Operating system error: Input/output error\nCannot write to standard output\n"},
        FailedWrites{"standard_error_only", Endpoint::pipe, 2, 0, {EIO}, ""}),
    [](const testing::TestParamInfo<FailedWrites>& info) { return info.param.name; });

TEST(OutputFailure, ARunWithoutFailuresEndsNormallyAndWritesOutTheBuffer) {
  ConsoleRedirect console({}, Endpoint::pipe, Endpoint::file);
  write_record(6, "kept");
  EXPECT_EQ(console.output(), "");
  console::finish_output();
  EXPECT_EQ(console.output(), " kept\n");
}

}  // namespace
