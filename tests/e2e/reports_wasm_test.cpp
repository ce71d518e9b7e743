// The reports of velmok.js, the WebAssembly build's program, under Node: the
// error termination with a stack trace that names the program's routines
// out to main (the module's name section gives the names; there are no
// source lines), the out-of-memory report of a program whose fixed memory
// is too small, and the ends that Node's own handling of signals decides:
// Ctrl+C (SIGINT) as on Linux, a pipe without a reader as with SIGPIPE
// ignored on Linux.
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

ProgramRun run(const std::string& input, RunSetup setup = {}, const std::string& program = VELMOK_PROGRAM) {
  setup.environment.push_back("LC_ALL=C");
  return program_under_test::run(input, setup, program_under_test::command_for(program));
}

class WasmProgram : public testing::Test {
 protected:
  void SetUp() override {
    if (!program_under_test::available()) GTEST_SKIP() << "velmok.js has not been built";
  }
};

struct Termination {
  std::string name;
  std::string input;
  std::string locus;
  std::string message;
  std::vector<std::string> functions;  // the trace's frames, innermost first
  friend void PrintTo(const Termination& t, std::ostream* os) { *os << t.name; }
};

class ErrorTermination : public WasmProgram, public testing::WithParamInterface<Termination> {};

TEST_P(ErrorTermination, LocusMessageAndTheProgramsRoutinesByName) {
  const Termination& t = GetParam();
  ProgramRun r = run(t.input);
  ASSERT_FALSE(r.timed_out);
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(r.exit_code, 2);
  std::vector<std::string> lines = lines_of(r.err);
  ASSERT_GE(lines.size(), 5u) << r.err;
  trace_lines::expect_termination_head(lines, t.locus, "Fortran runtime error: " + t.message + "\n");
  std::vector<trace_lines::Frame> frames = trace_lines::frames_of(lines, 4);
  EXPECT_EQ(trace_lines::functions_of(frames), t.functions) << r.err;
  for (const trace_lines::Frame& frame : frames) EXPECT_EQ(frame.file, "") << "no line information in the module";
  EXPECT_EQ(r.out.find("Fortran"), std::string::npos);
}

const Termination error_termination_cases[] = {
    Termination{"end_at_line_13", "1\n", "At line 13 of file velmok (unit = 5, file = 'stdin')\n", "End of file",
                {"chislo", "velmok", "main"}},
    Termination{"refused_value_at_line_16", "1\nabc\n", "At line 16 of file velmok\n",
                "Bad real number in item 1 of list input", {"chislo", "velmok", "main"}},
    Termination{"end_at_line_108", "2\n100\n50\n", "At line 108 of file velmok (unit = 5, file = 'stdin')\n",
                "End of file", {"velmok", "main"}},
    Termination{"end_at_the_menu", "", "At line 25 of file velmok (unit = 5, file = 'stdin')\n", "End of file",
                {"chislointeger", "velmok", "main"}}};

INSTANTIATE_TEST_SUITE_P(
    Reports, ErrorTermination,
    testing::ValuesIn(error_termination_cases),
    [](const testing::TestParamInfo<Termination>& info) { return info.param.name; });

// Node's standard descriptors are those of the Linux program: standard
// output in a regular file is buffered, and standard error in the same
// file gets the report between the clearings and the buffered records.
TEST_F(WasmProgram, TheReportPrecedesTheBufferedOutputInOneFile) {
  RunSetup setup;
  setup.output_and_error_to_file = true;
  ProgramRun r = run("1\n", setup);
  EXPECT_EQ(r.exit_code, 2);
  trace_lines::expect_report_before_buffered_records(r.out);
}

// The fixed memory is the program's whole memory: what does not fit in it
// is refused, and the program gives its own report instead of the engine's.
TEST_F(WasmProgram, AnAllocationThatDoesNotFitEndsWithTheOutOfMemoryReport) {
  ProgramRun r = run("1\n3\n4\nn\n", {}, VELMOK_WASM_DIR "/velmok-small-memory.js");
  ASSERT_FALSE(r.timed_out);
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(r.exit_code, 1);
  std::vector<std::string> lines = lines_of(r.err);
  ASSERT_GE(lines.size(), 5u) << r.err;
  trace_lines::expect_termination_head(lines, "Operating system error: Cannot allocate memory\n",
                                       "Allocating cleared memory failed\n");
  EXPECT_FALSE(trace_lines::frames_of(lines, 4).empty());
  EXPECT_EQ(r.out, "");
}

// Ctrl+C at a prompt: the program ends at once, without a report.
TEST_F(WasmProgram, AnInterruptAtThePromptEndsWithoutAReport) {
  RunSetup setup;
  setup.keep_input_open = true;
  setup.signal_after = transcript::menu_prompt;
  setup.signal_to_send = SIGINT;
  ProgramRun r = run("", setup);
  ASSERT_FALSE(r.timed_out);
  EXPECT_FALSE(r.exited);
  EXPECT_EQ(r.signal, SIGINT);
  EXPECT_EQ(r.out, transcript::pass_start());
  EXPECT_EQ(r.err, "");
}

// Node ignores SIGPIPE: a pipe without a reader fails the write, which is
// reported as on Linux with SIGPIPE ignored.
TEST_F(WasmProgram, APipeWithoutAReaderIsReportedAsABrokenPipe) {
  RunSetup setup;
  setup.output_reader_gone = true;
  ProgramRun r = run("1\n3\n4\nn\n", setup);
  ASSERT_FALSE(r.timed_out);
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(lines_of(r.err),
            (std::vector<std::string>{"Operating system error: Broken pipe\n", "Cannot write to standard output\n"}));
}

TEST_F(WasmProgram, AFullDeviceIsReported) {
  RunSetup setup;
  setup.output_device = "/dev/full";
  ProgramRun r = run("1\n3\n4\nn\n", setup);
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(lines_of(r.err), (std::vector<std::string>{"Operating system error: No space left on device\n",
                                                       "Cannot write to standard output\n"}));
}

}  // namespace
