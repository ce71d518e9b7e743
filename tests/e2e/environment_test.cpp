// The real program in the surroundings that a user's environment can give
// it: standard descriptors closed, on a full device, or a pipe without a
// reader (SIGPIPE with its default action and ignored); non-blocking pipes
// with a slow reader or a slow writer; FIFOs; a directory as standard
// input; little address space.  Each row gives the state, the input, the
// exit status, the report on standard error, and whether standard output
// receives every byte of the same session through ordinary pipes.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "tests/e2e/program_under_test.hpp"
#include "tests/e2e/trace_lines.hpp"
#include "tests/e2e/transcript.hpp"
#include "tests/support/run_program.hpp"

namespace {

using testing_support::lines_of;
using testing_support::ProgramRun;
using testing_support::RunSetup;

const std::string session = "1\n3\n4\nn\n";

// Twenty-one passes through both forms, each after sixty refused menu
// lines: about 120 KB of output in some 1,400 records, and as many lines
// read.
std::string long_session() {
  std::string input;
  for (int pass = 0; pass < 20; ++pass) {
    for (int refused = 0; refused < 60; ++refused) input += "x\n";
    input += pass % 2 ? "2\n100\n-50\nн\n" : "1\n3\n4\ny\n";
  }
  return input + session;
}

const std::string locus25 = "At line 25 of file velmok (unit = 5, file = 'stdin')\n";
const std::string locus108 = "At line 108 of file velmok (unit = 5, file = 'stdin')\n";
const std::string end_of_file = "Fortran runtime error: End of file\n";
const std::string cannot_write = "Cannot write to standard output\n";

// What reaches standard output.
enum class Delivered {
  everything,  // the bytes of the same session through ordinary pipes
  unseen,      // nothing the test can read: the descriptor is closed, a device, or a pipe without a reader
};

struct Surroundings {
  std::string name;
  void (*state)(RunSetup&);
  std::string input;
  int exit_code;  // ignored when `signal` ends the program
  // Standard error: all of it, or with `traced` the two lines of an error
  // termination, which its stack trace follows.
  std::vector<std::string> report = {};
  bool traced = false;
  Delivered delivered = Delivered::everything;
  int signal = 0;
  const char* not_under_wine = nullptr;  // why velmok-win.exe does not run the row
  friend void PrintTo(const Surroundings& s, std::ostream* os) { *os << s.name; }
};

class Environment : public testing::TestWithParam<Surroundings> {};

// The output of `input` through ordinary pipes, to compare with `row`, the
// run of the same input in `setup`.  While either differs from the other
// only by clearings that Wine lost (program_under_test.hpp), it is made
// again, three times each at most.
std::string delivered_through_pipes(ProgramRun& row, const std::string& input, const RunSetup& setup) {
  RunSetup ordinary;
  ordinary.environment = setup.environment;
  ProgramRun through_pipes = program_under_test::run(input, ordinary);
  for (int attempt = 1; attempt < 3 && row.out != through_pipes.out; ++attempt) {
    if (program_under_test::only_clearings_lost(row.out, through_pipes.out, transcript::clear))
      row = program_under_test::run(input, setup);
    else if (program_under_test::only_clearings_lost(through_pipes.out, row.out, transcript::clear))
      through_pipes = program_under_test::run(input, ordinary);
    else
      break;
  }
  return through_pipes.out;
}

TEST_P(Environment, ExitStatusReportAndDeliveredBytes) {
  const Surroundings& s = GetParam();
  if (!program_under_test::available()) GTEST_SKIP() << "the program under test has not been built";
  RunSetup setup;
  s.state(setup);
#ifdef VELMOK_EXPECT_WINDOWS
  if (s.not_under_wine != nullptr) GTEST_SKIP() << s.not_under_wine;
#endif
#ifdef VELMOK_SANITIZED
  if (setup.address_space_limit != 0) GTEST_SKIP() << "the sanitizers' run time needs more address space than the limit leaves";
#endif
#ifdef VELMOK_EMULATOR
  if (setup.address_space_limit != 0) GTEST_SKIP() << "qemu needs more address space than the limit leaves";
#endif
  setup.environment.push_back("LC_ALL=C");
  ProgramRun r = program_under_test::run(s.input, setup);
  if (s.delivered == Delivered::everything) {
    std::string through_pipes = delivered_through_pipes(r, s.input, setup);
    EXPECT_TRUE(r.out == through_pipes) << r.out.size() << " of " << through_pipes.size() << " bytes delivered";
  }
  ASSERT_FALSE(r.timed_out);
  if (s.signal != 0) {
    EXPECT_FALSE(r.exited);
    EXPECT_EQ(r.signal, s.signal);
  } else {
    ASSERT_TRUE(r.exited) << "signal " << r.signal;
    EXPECT_EQ(r.exit_code, s.exit_code) << r.err;
  }
  std::vector<std::string> lines = lines_of(r.err);
  if (s.traced) {
    ASSERT_EQ(s.report.size(), 2u);
    trace_lines::expect_termination_head(lines, s.report[0], s.report[1]);
    EXPECT_FALSE(trace_lines::frames_of(lines, 4).empty()) << r.err;
  } else {
    EXPECT_EQ(lines, s.report);
  }
}

INSTANTIATE_TEST_SUITE_P(
    States, Environment,
    testing::Values(
        // No standard input is the end of input at the menu.
        Surroundings{"input_closed", [](RunSetup& s) { s.input_closed = true; }, "", 2, {locus25, end_of_file}, true},
        // Closed on purpose (velmok >&-): nothing to write to, nothing to report.
        Surroundings{"output_closed", [](RunSetup& s) { s.output_closed = true; }, session, 0, {}, false,
                     Delivered::unseen},
        // A failed write to standard error has nowhere to be reported.
        Surroundings{"error_closed", [](RunSetup& s) { s.error_closed = true; }, session, 0},
        // Every result lost on a full disk: the run must not end as if all went well.
        Surroundings{"output_full", [](RunSetup& s) { s.output_device = "/dev/full"; }, session, 1,
                     {"Operating system error: No space left on device\n", cannot_write}, false, Delivered::unseen},
        // An error termination keeps its own report and status: the lost
        // output is not reported after it.
        Surroundings{"output_full_and_end_at_the_answer", [](RunSetup& s) { s.output_device = "/dev/full"; },
                     "1\n3\n4\n", 2, {locus108, end_of_file}, true, Delivered::unseen},
        Surroundings{"error_full", [](RunSetup& s) { s.error_device = "/dev/full"; }, session, 0},
        Surroundings{"error_full_and_a_refused_value", [](RunSetup& s) { s.error_device = "/dev/full"; },
                     "1\nabc\n", 2},
        Surroundings{"output_and_error_full",
                     [](RunSetup& s) {
                       s.output_device = "/dev/full";
                       s.error_device = "/dev/full";
                     },
                     session, 1, {}, false, Delivered::unseen},
        // The reader of standard output has gone: the first record ends the program.
        Surroundings{"output_pipe_without_reader",
                     [](RunSetup& s) { s.output_reader_gone = true; }, session, 0, {}, false, Delivered::unseen, SIGPIPE,
                     "Windows has no SIGPIPE: a pipe without a reader is a failed write there, as in "
                     "output_pipe_without_reader_sigpipe_ignored"},
        Surroundings{"output_pipe_without_reader_sigpipe_ignored",
                     [](RunSetup& s) {
                       s.output_reader_gone = true;
                       s.sigpipe_ignored = true;
                     },
                     session, 1, {"Operating system error: Broken pipe\n", cannot_write}, false, Delivered::unseen},
        // Non-blocking pipes whose other end keeps the program waiting: every
        // byte arrives, and nothing ends early.
        Surroundings{"nonblocking_output_slow_reader",
                     [](RunSetup& s) {
                       s.nonblocking_output = true;
                       s.output_piece = 256;
                     },
                     long_session(), 0},
        Surroundings{"nonblocking_input_slow_writer",
                     [](RunSetup& s) {
                       s.nonblocking_input = true;
                       s.input_piece = 2;
                     },
                     long_session(), 0},
        Surroundings{"fifos", [](RunSetup& s) { s.through_fifos = true; }, session, 0},
        // Reading a directory fails, which is the end of input at the menu.
        Surroundings{"input_directory", [](RunSetup& s) { s.input_device = "/"; }, "", 2, {locus25, end_of_file}, true},
        // `ulimit -v 8192`: about three times the address space that velmok takes.
        Surroundings{"little_address_space", [](RunSetup& s) { s.address_space_limit = 8ul << 20; }, session, 0, {},
                     false, Delivered::everything, 0, "Wine does not start with so little address space"}),
    [](const testing::TestParamInfo<Surroundings>& info) { return info.param.name; });

}  // namespace
