// velmok-win.exe and the run-time probe of the Windows build under Wine:
// the error termination with its trace, the fatal-signal report of a
// raised signal and of hardware faults, and the out-of-memory report.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/program_under_test.hpp"
#include "tests/e2e/trace_lines.hpp"
#include "tests/support/run_program.hpp"

namespace {

using testing_support::lines_of;
using testing_support::ProgramRun;
using testing_support::RunSetup;

class WindowsRunTime : public testing::Test {
 protected:
  void SetUp() override {
    if (!program_under_test::available()) GTEST_SKIP() << "velmok-win.exe has not been built";
  }
};

ProgramRun probe(const std::vector<std::string>& arguments) {
  RunSetup setup;
  setup.arguments = arguments;
  return program_under_test::run_under_wine({VELMOK_WINDOWS_DIR "/wine-run", VELMOK_WINDOWS_DIR "/tests/runtime_probe.exe"},
                                            setup);
}

// The function names of the trace that starts at `lines[first]`.
std::vector<std::string> trace_functions(const std::vector<std::string>& lines, std::size_t first) {
  return trace_lines::functions_of(trace_lines::frames_of(lines, first));
}

// Function, source file and line of each of the program's frames, out to
// main; the line of velmok's frame is that of its call of the reader.
TEST_F(WindowsRunTime, ErrorTerminationWritesTheProgramsRoutinesOutToMain) {
  ProgramRun r = program_under_test::run("1\nabc\n");
  EXPECT_EQ(r.exit_code, 2);
  std::vector<std::string> lines = lines_of(r.err);
  ASSERT_GE(lines.size(), 5u) << r.err;
  trace_lines::expect_termination_head(lines, "At line 16 of file velmok\n",
                                       "Fortran runtime error: Bad real number in item 1 of list input\n");
  std::vector<trace_lines::Frame> frames = trace_lines::frames_of(lines, 4);
  ASSERT_EQ(trace_lines::functions_of(frames), (std::vector<std::string>{"chislo", "velmok", "main"})) << r.err;
  const char* files[] = {"converter/sub.cpp", "converter/velmok.cpp", "converter/main.cpp"};
  for (std::size_t i = 0; i < frames.size(); ++i) {
    EXPECT_NE(frames[i].file.find(files[i]), std::string::npos) << frames[i].file;
    EXPECT_GT(frames[i].line, 0);
  }
  EXPECT_EQ(frames[1].line, trace_lines::source_line_of("converter/velmok.cpp", "active = sub::chislo();"));
}

// A copy without symbols or line information: the address-only form, from
// the innermost frame (the run time's own) out to the outermost.
TEST_F(WindowsRunTime, AStrippedCopyWritesAddressOnlyFramesOutToTheOutermost) {
  ProgramRun r = program_under_test::run(
      "1\nabc\n", {},
      program_under_test::command(program_under_test::stub_interpreter,
                                  VELMOK_WINDOWS_DIR "/tests/e2e/velmok-stripped.exe"));
  EXPECT_EQ(r.exit_code, 2);
  std::vector<std::string> lines = lines_of(r.err);
  ASSERT_GE(lines.size(), 5u) << r.err;
  trace_lines::expect_termination_head(lines, "At line 16 of file velmok\n",
                                       "Fortran runtime error: Bad real number in item 1 of list input\n");
  std::vector<std::string> functions = trace_functions(lines, 4);
  EXPECT_GE(functions.size(), 6u) << r.err;
  for (const std::string& function : functions) EXPECT_EQ(function, "") << r.err;
}

TEST_F(WindowsRunTime, EndOfInputAtTheRepeatQuestion) {
  ProgramRun r = program_under_test::run("2\n100\n50\n");
  EXPECT_EQ(r.exit_code, 2);
  std::vector<std::string> lines = lines_of(r.err);
  ASSERT_GE(lines.size(), 5u) << r.err;
  trace_lines::expect_termination_head(lines, "At line 108 of file velmok (unit = 5, file = 'stdin')\n",
                                       "Fortran runtime error: End of file\n");
  EXPECT_EQ(trace_functions(lines, 4), (std::vector<std::string>{"velmok", "main"}));
}

struct FatalCase {
  std::string name;
  std::vector<std::string> arguments;
  std::string report;  // the signal's name and description
  friend void PrintTo(const FatalCase& c, std::ostream* os) { *os << c.name; }
};

class WindowsFatalSignal : public WindowsRunTime, public testing::WithParamInterface<FatalCase> {};

// The report, then address-only frames; the process ends and the shutdown
// does not run, so the exit status is not one that the program chooses.
TEST_P(WindowsFatalSignal, ReportAndAddressOnlyTrace) {
  const FatalCase& c = GetParam();
  ProgramRun r = probe(c.arguments);
  ASSERT_FALSE(r.timed_out);
  EXPECT_NE(r.exit_code, 0);
  EXPECT_NE(r.exit_code, 1);
  EXPECT_NE(r.exit_code, 2);
  std::vector<std::string> lines = lines_of(r.err);
  ASSERT_GE(lines.size(), 5u) << r.err;
  trace_lines::expect_signal_head(lines, 0, c.report);
  std::vector<std::string> functions = trace_functions(lines, 4);
  EXPECT_GE(functions.size(), 3u);
  for (const std::string& function : functions) EXPECT_EQ(function, "");
}

const FatalCase windows_fatal_signal_cases[] = {
    FatalCase{"raised_abort", {"raise", "22"}, "SIGABRT: Process abort signal"},
    FatalCase{"raised_segv", {"raise", "11"}, "SIGSEGV: Segmentation fault - invalid memory reference"},
    FatalCase{"raised_ill", {"raise", "4"}, "SIGILL: Illegal instruction"},
    FatalCase{"raised_fpe", {"raise", "8"},
              "SIGFPE: Floating-point exception - erroneous arithmetic operation"},
    FatalCase{"access_violation", {"segfault"}, "SIGSEGV: Segmentation fault - invalid memory reference"},
    FatalCase{"integer_division_by_zero", {"divide"},
              "SIGFPE: Floating-point exception - erroneous arithmetic operation"}};

INSTANTIATE_TEST_SUITE_P(
    Probe, WindowsFatalSignal,
    testing::ValuesIn(windows_fatal_signal_cases),
    [](const testing::TestParamInfo<FatalCase>& info) { return info.param.name; });

// Windows knows no SIGQUIT, SIGTRAP, SIGBUS or SIGSYS: the handler was
// refused for them, and raising them does nothing.
TEST_F(WindowsRunTime, SignalsUnknownToWindowsAreNotHandled) {
  for (const char* number : {"3", "5", "10", "12"}) {
    ProgramRun r = probe({"raise", number});
    EXPECT_EQ(r.exit_code, 0) << number;
    EXPECT_EQ(r.err, "") << number;
  }
}

TEST_F(WindowsRunTime, OutOfMemoryReportEndsWithStatus1) {
  ProgramRun r = probe({"out-of-memory"});
  EXPECT_EQ(r.exit_code, 1);
  std::vector<std::string> lines = lines_of(r.err);
  ASSERT_GE(lines.size(), 5u) << r.err;
  // The system library's own text for the error number follows the prefix.
  EXPECT_EQ(lines[0].rfind("Operating system error: ", 0), 0u);
  EXPECT_GT(lines[0].size(), std::string("Operating system error: \n").size());
  EXPECT_EQ(lines[1], "Memory allocation failed\n");
  EXPECT_EQ(lines[2], "\n");
  EXPECT_EQ(lines[3], "Error termination. Backtrace:\n");
  std::vector<std::string> functions = trace_functions(lines, 4);
  ASSERT_FALSE(functions.empty());
  EXPECT_EQ(functions.back(), "main");
}

}  // namespace
