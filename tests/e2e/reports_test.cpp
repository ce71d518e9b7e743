// End-to-end runs of the real velmok for the ways it ends when something
// goes wrong: the error termination, the out-of-memory report and the
// fatal-signal report, each with its stack trace.  The cases that load a
// library into the program run the dynamically linked velmok.  The Windows
// build's suite runs the same tables with velmok-win.exe and its run-time
// probe under Wine; a case that does not apply there skips, saying why.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <set>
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
using trace_lines::Frame;
using trace_lines::frames_of;

#ifdef VELMOK_EXPECT_WINDOWS
const std::vector<std::string> velmok_program = program_under_test::command();
const std::vector<std::string> stripped_program =
    program_under_test::command(program_under_test::stub_interpreter, VELMOK_WINDOWS_DIR "/tests/e2e/velmok-stripped.exe");
const std::vector<std::string> probe_program = {VELMOK_WINDOWS_DIR "/wine-run", VELMOK_WINDOWS_DIR "/tests/runtime_probe.exe"};
const std::vector<std::string> dynamic_program = {};  // the cases that need it do not run under Wine
constexpr bool emulated = false;
#define NOT_UNDER_WINE(why) GTEST_SKIP() << (why)
#define ONLY_UNDER_WINE(why) static_cast<void>(0)
#else
const std::vector<std::string> velmok_program = program_under_test::command_for(VELMOK_PROGRAM);
const std::vector<std::string> stripped_program = program_under_test::command_for(VELMOK_STRIPPED);
const std::vector<std::string> probe_program = program_under_test::command_for(VELMOK_PROBE);
const std::vector<std::string> dynamic_program = program_under_test::command_for(VELMOK_DYNAMIC_PROGRAM);
using program_under_test::emulated;
#define NOT_UNDER_WINE(why) static_cast<void>(0)
#define ONLY_UNDER_WINE(why) GTEST_SKIP() << (why)
#endif

#define NEEDS_THE_PROGRAM() \
  if (!program_under_test::available()) GTEST_SKIP() << "the program under test has not been built"

// Why a case does not run under Wine.
constexpr const char* no_library_under_wine = "a Windows program cannot load the Linux library that the case preloads";
constexpr const char* no_address_limit_under_wine = "Wine does not start with so little address space";
constexpr const char* no_sent_signal_on_windows =
    "Windows has no signal that one process sends another: ProbeSignal raises them in the probe";

ProgramRun run(const std::vector<std::string>& program, const std::string& input, RunSetup setup = {}) {
#ifndef VELMOK_EXPECT_WINDOWS
  setup.environment.push_back("LC_ALL=C");
#endif
  return program_under_test::run(input, setup, program);
}

// runtime_probe with `setup`, started as the programs under test are.
ProgramRun run_probe(const RunSetup& setup) {
#ifdef VELMOK_EXPECT_WINDOWS
  return program_under_test::run_under_wine(probe_program, setup);
#else
  return program_under_test::run_command(probe_program, setup);
#endif
}

// A frame of the run time's own code, which the symbolic form leaves out:
// by its source file, named from the top of the source tree, or by a
// linkage name in namespace rt or console (a member, const or not, or a
// local entity such as a lambda).
bool is_runtime_frame(const Frame& frame) {
  static const std::regex runtime_name("_*Z+N[rVKRO]*(2rt|7console).*");
  return frame.file.starts_with("runtime/") || frame.file.starts_with("console/") ||
         std::regex_match(frame.function, runtime_name);
}

// A symbolic trace of the program's own routines, out to main.
void expect_program_trace(const std::vector<Frame>& frames, const std::string& innermost) {
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(frames.front().function, innermost);
  EXPECT_EQ(frames.back().function, "main");
  for (const Frame& frame : frames) {
    EXPECT_FALSE(is_runtime_frame(frame)) << "a run-time frame: " << frame.function;
    EXPECT_NE(frame.file.find("converter/"), std::string::npos) << frame.function << " at " << frame.file;
  }
}

// ---- Error termination ----------------------------------------------------------

struct Termination {
  std::string name;
  std::string input;
  std::string locus;
  std::string message;
  std::vector<std::string> functions;  // the frames written, innermost first
  std::string call;                    // the call in converter/velmok.cpp that velmok's frame shows
  friend void PrintTo(const Termination& t, std::ostream* os) { *os << t.name; }
};

class ErrorTermination : public testing::TestWithParam<Termination> {};

TEST_P(ErrorTermination, LocusMessageAndTraceOfTheProgramsRoutines) {
  const Termination& t = GetParam();
  NEEDS_THE_PROGRAM();
  ProgramRun r = run(velmok_program, t.input);
  ASSERT_FALSE(r.timed_out);
  EXPECT_EQ(r.exit_code, 2);
  std::vector<std::string> lines = lines_of(r.err);
  ASSERT_GE(lines.size(), 5u) << r.err;
  trace_lines::expect_termination_head(lines, t.locus, "Fortran runtime error: " + t.message + "\n");
  std::vector<Frame> frames = frames_of(lines, 4);
  expect_program_trace(frames, t.functions.front());
  EXPECT_EQ(trace_lines::functions_of(frames), t.functions) << r.err;
  for (const Frame& frame : frames) EXPECT_GT(frame.line, 0) << frame.function;
  auto velmok = std::find_if(frames.begin(), frames.end(), [](const Frame& f) { return f.function == "velmok"; });
  ASSERT_NE(velmok, frames.end());
  EXPECT_EQ(velmok->line, trace_lines::source_line_of("converter/velmok.cpp", t.call));
  // Standard output receives nothing of the report.
  EXPECT_EQ(r.out.find("Fortran"), std::string::npos);
}

const Termination error_termination_cases[] = {
    Termination{"end_at_line_13", "1\n", "At line 13 of file velmok (unit = 5, file = 'stdin')\n", "End of file",
                {"chislo", "velmok", "main"}, "active = sub::chislo();"},
    Termination{"refused_value_at_line_16", "1\nabc\n", "At line 16 of file velmok\n",
                "Bad real number in item 1 of list input", {"chislo", "velmok", "main"}, "active = sub::chislo();"},
    Termination{"end_at_line_108", "2\n100\n50\n", "At line 108 of file velmok (unit = 5, file = 'stdin')\n",
                "End of file", {"velmok", "main"}, "console::transfer_character(read, answer, sizeof answer);"},
    Termination{"end_at_the_menu", "", "At line 25 of file velmok (unit = 5, file = 'stdin')\n", "End of file",
                {"chislointeger", "velmok", "main"}, "choice = sub::chislointeger();"}};

INSTANTIATE_TEST_SUITE_P(
    Reports, ErrorTermination,
    testing::ValuesIn(error_termination_cases),
    [](const testing::TestParamInfo<Termination>& info) { return info.param.name; });

TEST(ErrorTermination, TheDiagnosticPrecedesTheBufferedOutputInOneFile) {
  NOT_UNDER_WINE("Wine now and then fails to start the clearing command, and the file is compared from its first byte");
  RunSetup setup;
  setup.output_and_error_to_file = true;
  ProgramRun r = run(velmok_program, "1\n", setup);
  EXPECT_EQ(r.exit_code, 2);
  trace_lines::expect_report_before_buffered_records(r.out);
}

// A copy without symbols or line information: the address-only form, from
// the innermost frame (the run time's own) out to the outermost: the run
// time's frames, the program's, and on Linux main's callers in the C library
// and the start, on Windows the start-up code's.
#ifdef VELMOK_EXPECT_WINDOWS
constexpr std::size_t least_stripped_frames = 6;
#else
constexpr std::size_t least_stripped_frames = 8;
#endif

class StrippedCopy : public testing::TestWithParam<Termination> {};

TEST_P(StrippedCopy, WritesAddressOnlyFramesOutToTheOutermost) {
  const Termination& t = GetParam();
  NEEDS_THE_PROGRAM();
  ProgramRun r = run(stripped_program, t.input);
  EXPECT_EQ(r.exit_code, 2);
  std::vector<std::string> lines = lines_of(r.err);
  ASSERT_GE(lines.size(), 5u) << r.err;
  trace_lines::expect_termination_head(lines, t.locus, "Fortran runtime error: " + t.message + "\n");
  std::vector<Frame> frames = frames_of(lines, 4);
  EXPECT_GE(frames.size(), least_stripped_frames) << r.err;
  for (const Frame& frame : frames) EXPECT_EQ(frame.function, "") << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    Reports, StrippedCopy,
    testing::Values(error_termination_cases[0], error_termination_cases[1]),
    [](const testing::TestParamInfo<Termination>& info) { return info.param.name; });

// ---- Fatal signals ----------------------------------------------------------------

struct SignalCase {
  int number;
  std::string name;
  std::string description;
  friend void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }
};

class FatalSignal : public testing::TestWithParam<SignalCase> {};

TEST_P(FatalSignal, ReportAndDeathByTheSignalWhileWaitingAtAPrompt) {
  const SignalCase& c = GetParam();
  NOT_UNDER_WINE(no_sent_signal_on_windows);
  RunSetup setup;
  setup.keep_input_open = true;
  setup.signal_after = transcript::menu_prompt;
  setup.signal_to_send = c.number;
  ProgramRun r = run(velmok_program, "", setup);
  ASSERT_FALSE(r.timed_out);
  EXPECT_FALSE(r.exited);
  EXPECT_EQ(r.signal, c.number);
  EXPECT_EQ(r.out, transcript::pass_start());
  std::vector<std::string> lines = lines_of(r.err);
  ASSERT_GE(lines.size(), 5u) << r.err;
  trace_lines::expect_signal_head(lines, 0, c.name + ": " + c.description);
  std::vector<Frame> frames = frames_of(lines, 4);
  // Inside the C library's read first; then the program's routines out to
  // main.  The handler's own frames and the run time's are left out.
  std::vector<std::string> own;
  for (const Frame& frame : frames) {
    if (frame.file.find("converter/") != std::string::npos) own.push_back(frame.function);
    EXPECT_FALSE(is_runtime_frame(frame)) << r.err;
  }
  EXPECT_EQ(own, (std::vector<std::string>{"chislointeger", "velmok", "main"}));
  EXPECT_EQ(frames.back().function, "main");
}

const SignalCase fatal_signal_cases[] = {
    SignalCase{SIGQUIT, "SIGQUIT", "Terminal quit signal"},
    SignalCase{SIGILL, "SIGILL", "Illegal instruction"},
    SignalCase{SIGABRT, "SIGABRT", "Process abort signal"},
    SignalCase{SIGFPE, "SIGFPE", "Floating-point exception - erroneous arithmetic operation"},
    SignalCase{SIGSEGV, "SIGSEGV", "Segmentation fault - invalid memory reference"},
    SignalCase{SIGBUS, "SIGBUS", "Access to an undefined portion of a memory object"},
    SignalCase{SIGSYS, "SIGSYS", "Bad system call"},
    SignalCase{SIGTRAP, "SIGTRAP", "Trace/breakpoint trap"},
    SignalCase{SIGXCPU, "SIGXCPU", "CPU time limit exceeded"},
    SignalCase{SIGXFSZ, "SIGXFSZ", "File size limit exceeded"}};

INSTANTIATE_TEST_SUITE_P(
    Reports, FatalSignal,
    testing::ValuesIn(fatal_signal_cases),
    [](const testing::TestParamInfo<SignalCase>& info) { return info.param.name; });

TEST(FatalSignal, InterruptAndTerminationEndTheProgramWithoutAReport) {
  NOT_UNDER_WINE(no_sent_signal_on_windows);
  for (int number : {SIGINT, SIGTERM, SIGHUP}) {
    RunSetup setup;
    setup.keep_input_open = true;
    setup.signal_after = transcript::menu_prompt;
    setup.signal_to_send = number;
    ProgramRun r = run(velmok_program, "", setup);
    EXPECT_EQ(r.signal, number);
    EXPECT_EQ(r.err, "");
  }
}

// A fatal signal that arrives while the first trace is being written, that
// of an error termination: the handler's report is complete, in the
// address-only form, since the trace state is half made or in use.
TEST(FatalSignal, RaisedInsideTheFirstTraceGivesACompleteReport) {
  NOT_UNDER_WINE(no_library_under_wine);
#ifdef VELMOK_SANITIZED
  GTEST_SKIP() << "the sanitizers' run time must come first in the process";
#endif
  if (emulated) GTEST_SKIP() << "qemu cannot load the library that raises the signal into the program";
  for (const char* point : {"open", "frame"}) {
    SCOPED_TRACE(point);
    RunSetup setup;
    setup.environment = {"LD_PRELOAD=" VELMOK_RAISE_IN_TRACE_SHIM, std::string("VELMOK_RAISE_AT=") + point};
    ProgramRun r = run(dynamic_program, "1\n", setup);
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.signal, SIGQUIT);
    std::vector<std::string> lines = lines_of(r.err);
    ASSERT_GE(lines.size(), 9u) << r.err;
    trace_lines::expect_termination_head(lines, "At line 13 of file velmok (unit = 5, file = 'stdin')\n",
                                         "Fortran runtime error: End of file\n");
    trace_lines::expect_signal_head(lines, 4, "SIGQUIT: Terminal quit signal");
    std::vector<Frame> frames = frames_of(lines, 8);
    // The handler's frames, the trace it interrupted, the program's and the start.
    EXPECT_GE(frames.size(), 8u) << r.err;
    for (const Frame& frame : frames) EXPECT_EQ(frame.function, "") << r.err;
  }
}

// Memory that is exhausted when a report begins, as `ulimit -v` makes it:
// the trace library cannot take memory either, and says so at most once.
TEST(FatalSignal, WithMemoryExhaustedTheTraceHasAtMostOneProblemLine) {
  NOT_UNDER_WINE(no_address_limit_under_wine);
#ifdef VELMOK_SANITIZED
  GTEST_SKIP() << "the sanitizers' run time needs more address space than the limit leaves";
#endif
  if (emulated) GTEST_SKIP() << "qemu needs more address space than the limit leaves";
  RunSetup setup;
  setup.arguments = {"exhaust-quit"};
  setup.address_space_limit = 64ul << 20;
  ProgramRun r = run_probe(setup);
  ASSERT_FALSE(r.timed_out);
  EXPECT_EQ(r.signal, SIGQUIT);
  std::vector<std::string> lines = lines_of(r.err);
  ASSERT_GE(lines.size(), 5u) << r.err;
  trace_lines::expect_signal_head(lines, 0, "SIGQUIT: Terminal quit signal");
  int problems = 0;
  std::size_t first = trace_lines::after_problem_lines(lines, 4, problems);
  // The trace library meets the exhausted memory too, and says so once.
  EXPECT_EQ(problems, 1) << r.err;
  EXPECT_FALSE(frames_of(lines, first).empty()) << r.err;
}

// A fatal signal in the run-time probe: raised by it, or a fault of its own
// code.  On Linux the handler writes the probe's frames from the one that
// the signal interrupted out to main; on Windows the trace of a signal is
// address-only, and the process ends without the shutdown, so the exit
// status is not one that the program chooses.
struct ProbeSignalCase {
  std::string name;
  std::vector<std::string> arguments;  // the Windows build's signal numbers
  std::string report;
  std::string faulting;  // Linux: the probe's function that the trace names first
  int signal = 0;        // Linux
  bool traps_when_emulated = true;  // on ARM and RISC-V too
  friend void PrintTo(const ProbeSignalCase& c, std::ostream* os) { *os << c.name; }
};

class ProbeSignal : public testing::TestWithParam<ProbeSignalCase> {};

TEST_P(ProbeSignal, ReportAndTrace) {
  const ProbeSignalCase& c = GetParam();
  NEEDS_THE_PROGRAM();
#ifdef VELMOK_EXPECT_WINDOWS
#ifdef VELMOK_WINDOWS_UNDER_QEMU
  if (c.signal == SIGSEGV)
    GTEST_SKIP() << "qemu-i386 hands Wine's fault handler no trap number (-1), and Wine takes such a fault for an "
                    "illegal instruction: an access violation cannot be made here";
#endif
  RunSetup setup;
  setup.arguments = c.arguments;
  ProgramRun r = run_probe(setup);
  ASSERT_FALSE(r.timed_out);
  EXPECT_NE(r.exit_code, 0);
  EXPECT_NE(r.exit_code, 1);
  EXPECT_NE(r.exit_code, 2);
  std::vector<std::string> lines = lines_of(r.err);
  ASSERT_GE(lines.size(), 5u) << r.err;
  trace_lines::expect_signal_head(lines, 0, c.report);
  std::vector<std::string> functions = trace_lines::functions_of(frames_of(lines, 4));
  EXPECT_GE(functions.size(), 3u);
  for (const std::string& function : functions) EXPECT_EQ(function, "");
#else
  if (c.faulting.empty()) GTEST_SKIP() << "on Linux each fatal signal is sent to velmok at a prompt (FatalSignal)";
  // 64-bit ARM divides by zero without a trap: the quotient is 0 (on
  // RISC-V, all ones).  32-bit ARM has no division instruction before
  // ARMv7VE: GCC's division routine raises SIGFPE itself, from assembly
  // that carries no unwind table, and the trace ends in the C library's
  // raise().
  if (emulated && !c.traps_when_emulated)
    GTEST_SKIP() << "ARM and RISC-V divide by zero without a trap of their own";
  RunSetup setup;
  setup.arguments = c.arguments;
  ProgramRun r = run_probe(setup);
  EXPECT_EQ(r.signal, c.signal) << r.err;
  std::vector<std::string> lines = lines_of(r.err);
  ASSERT_GE(lines.size(), 5u) << r.err;
  trace_lines::expect_signal_head(lines, 0, c.report);
  std::vector<std::string> own;
  for (const Frame& frame : frames_of(lines, 4)) {
    if (frame.file.find("runtime_probe.cpp") != std::string::npos) own.push_back(frame.function);
    EXPECT_FALSE(is_runtime_frame(frame)) << r.err;
  }
  EXPECT_EQ(own, (std::vector<std::string>{c.faulting, "main"})) << r.err;
#endif
}

const ProbeSignalCase probe_signal_cases[] = {
    ProbeSignalCase{"raised_abort", {"raise", "22"}, "SIGABRT: Process abort signal", "", 0, true},
    ProbeSignalCase{"raised_segv", {"raise", "11"}, "SIGSEGV: Segmentation fault - invalid memory reference", "", 0,
                    true},
    ProbeSignalCase{"raised_ill", {"raise", "4"}, "SIGILL: Illegal instruction", "", 0, true},
    ProbeSignalCase{"raised_fpe", {"raise", "8"}, "SIGFPE: Floating-point exception - erroneous arithmetic operation",
                    "", 0, true},
    ProbeSignalCase{"access_violation", {"segfault"}, "SIGSEGV: Segmentation fault - invalid memory reference",
                    "probe_segfault", SIGSEGV, true},
    ProbeSignalCase{"integer_division_by_zero", {"divide"},
                    "SIGFPE: Floating-point exception - erroneous arithmetic operation", "probe_divide", SIGFPE, false}};

INSTANTIATE_TEST_SUITE_P(
    Reports, ProbeSignal,
    testing::ValuesIn(probe_signal_cases),
    [](const testing::TestParamInfo<ProbeSignalCase>& info) { return info.param.name; });

// Windows knows no SIGQUIT, SIGTRAP, SIGBUS or SIGSYS: the handler was
// refused for them, and raising them does nothing.
TEST(ProbeSignal, SignalsUnknownToWindowsAreNotHandled) {
  ONLY_UNDER_WINE("Linux has every signal of the table (FatalSignal)");
  NEEDS_THE_PROGRAM();
  for (const char* number : {"3", "5", "10", "12"}) {
    RunSetup setup;
    setup.arguments = {"raise", number};
    ProgramRun r = run_probe(setup);
    EXPECT_EQ(r.exit_code, 0) << number;
    EXPECT_EQ(r.err, "") << number;
  }
}

// ---- Out of memory ----------------------------------------------------------------

// Fails each allocation of the program's own code in turn, over a session
// that reaches every allocation site of the dialogue: the report names the
// failed step, and nothing crashes or hangs.  The one allocation that the
// program may survive is that of the C++ library linked into it, whose
// reserve for exceptions does without memory by design: the run then goes
// on as if nothing had happened.
TEST(OutOfMemory, EveryAllocationSiteEndsThroughTheReport) {
  NOT_UNDER_WINE(no_library_under_wine);
#ifdef VELMOK_SANITIZED
  GTEST_SKIP() << "the sanitizers' allocator takes the place of the fault-injecting one";
#endif
  if (emulated) GTEST_SKIP() << "qemu cannot load the library that fails the allocations into the program";
  const std::string answer(400, 'y');  // a long answer, of which only the first bytes are kept
  const std::string input = "1\n3\n4\n" + answer + "\n";
  std::string count_file = testing_support::temporary_path();
  RunSetup counting;
  counting.environment = {"LD_PRELOAD=" VELMOK_FAIL_ALLOCATION_SHIM, "VELMOK_COUNT_ALLOCATIONS=" + count_file};
  ProgramRun normal = run(dynamic_program, input, counting);
  ASSERT_EQ(normal.exit_code, 0);
  long sites = testing_support::take_number(count_file);
  EXPECT_GT(sites, 10);

  const std::set<std::string> steps = {"Memory allocation failed", "Allocating cleared memory failed",
                                       "Memory allocation failure in xrealloc",
                                       "Memory allocation failed in xmallocarray",
                                       "Memory allocation failed in fc_strdup"};
  std::set<std::string> seen;
  int survived = 0;
  for (int site = 1; site <= sites; ++site) {
    RunSetup setup;
    setup.environment = {"LD_PRELOAD=" VELMOK_FAIL_ALLOCATION_SHIM, "VELMOK_FAIL_ALLOCATION=" + std::to_string(site)};
    ProgramRun r = run(dynamic_program, input, setup);
    ASSERT_FALSE(r.timed_out) << "allocation " << site;
    ASSERT_TRUE(r.exited) << "allocation " << site << ": signal " << r.signal;
    if (r.exit_code == 0) {
      EXPECT_EQ(r.out, normal.out) << "allocation " << site;
      ++survived;
      continue;
    }
    ASSERT_EQ(r.exit_code, 1) << "allocation " << site << "\n" << r.err;
    std::vector<std::string> lines = lines_of(r.err);
    ASSERT_GE(lines.size(), 5u) << r.err;
    EXPECT_EQ(lines[0], "Operating system error: Cannot allocate memory\n");
    std::string step = lines[1].substr(0, lines[1].size() - 1);
    EXPECT_TRUE(steps.count(step)) << step;
    seen.insert(step);
    EXPECT_EQ(lines[2], "\n");
    EXPECT_EQ(lines[3], "Error termination. Backtrace:\n");
    std::vector<Frame> frames = frames_of(lines, 4);
    EXPECT_FALSE(frames.empty());
    // What was written before is the start of the normal dialogue.
    EXPECT_EQ(normal.out.substr(0, r.out.size()), r.out) << "allocation " << site;
  }
  EXPECT_EQ(seen, steps);
  EXPECT_LE(survived, 1);
}

// The report's lines, at most one problem line of the trace, then its
// frames: symbolic ones of the program's own functions, or address-only
// ones.  Returns the number of problem lines.
int expect_report_with_a_trace(const ProgramRun& r) {
  EXPECT_EQ(r.exit_code, 1) << r.err;
  std::vector<std::string> lines = lines_of(r.err);
  EXPECT_GE(lines.size(), 5u) << r.err;
  if (lines.size() < 5) return 0;
  trace_lines::expect_termination_head(lines, "Operating system error: Cannot allocate memory\n",
                                       "Memory allocation failed\n");
  int problems = 0;
  std::size_t first = trace_lines::after_problem_lines(lines, 4, problems);
  EXPECT_LE(problems, 1) << r.err;
  std::vector<Frame> frames = frames_of(lines, first);
  EXPECT_FALSE(frames.empty()) << r.err;
  for (const Frame& frame : frames) {
    EXPECT_NE(frame.function, "???") << r.err;
    EXPECT_FALSE(is_runtime_frame(frame)) << r.err;
  }
  return problems;
}

// The trace library's own memory (mmap) refused from each of its requests
// on, while the out-of-memory report writes its trace.
TEST(OutOfMemory, TheTraceLibraryRefusedMemoryAtEachPointInTurn) {
  NOT_UNDER_WINE(no_library_under_wine);
#ifdef VELMOK_SANITIZED
  GTEST_SKIP() << "the sanitizers' run time must come first in the process";
#endif
  if (emulated) GTEST_SKIP() << "qemu cannot load the library that refuses the memory into the probe";
  std::string count_file = testing_support::temporary_path();
  RunSetup setup;
  setup.arguments = {"out-of-memory"};
  setup.environment = {"LC_ALL=C", "LD_PRELOAD=" VELMOK_FAIL_ALLOCATION_SHIM, "VELMOK_COUNT_MMAP=" + count_file};
  ProgramRun counting = run_probe(setup);
  EXPECT_EQ(expect_report_with_a_trace(counting), 0);
  long requests = testing_support::take_number(count_file);
  ASSERT_GT(requests, 2) << "the trace took no memory of its own";
  int with_problem = 0;
  for (int from = 1; from <= requests; ++from) {
    SCOPED_TRACE("mmap refused from request " + std::to_string(from) + " of " + std::to_string(requests));
    setup.environment = {"LC_ALL=C", "LD_PRELOAD=" VELMOK_FAIL_ALLOCATION_SHIM, "VELMOK_FAIL_MMAP=" + std::to_string(from)};
    ProgramRun r = run_probe(setup);
    ASSERT_FALSE(r.timed_out);
    ASSERT_TRUE(r.exited) << "signal " << r.signal;
    with_problem += expect_report_with_a_trace(r);
  }
  EXPECT_EQ(with_problem, requests);
}

// Memory that is exhausted when the report begins, as `ulimit -v` makes it.
TEST(OutOfMemory, WithTheAddressSpaceExhaustedTheTraceHasAtMostOneProblemLine) {
  NOT_UNDER_WINE(no_address_limit_under_wine);
#ifdef VELMOK_SANITIZED
  GTEST_SKIP() << "the sanitizers' run time needs more address space than the limit leaves";
#endif
  if (emulated) GTEST_SKIP() << "qemu needs more address space than the limit leaves";
  RunSetup setup;
  setup.arguments = {"exhaust"};
  setup.environment = {"LC_ALL=C"};
  setup.address_space_limit = 64ul << 20;
  ProgramRun r = run_probe(setup);
  ASSERT_FALSE(r.timed_out);
  // The trace library meets the exhausted memory too, and says so once.
  EXPECT_EQ(expect_report_with_a_trace(r), 1);
}

// The probe's own allocation refused: the report with the system's text of
// the error, the failed step and a trace out to main.
TEST(OutOfMemory, TheReportEndsWithStatus1) {
#ifdef VELMOK_SANITIZED
  GTEST_SKIP() << "the sanitizers' allocator ends the process itself on a request it cannot meet";
#endif
  NEEDS_THE_PROGRAM();
  RunSetup setup;
  setup.arguments = {"out-of-memory"};
  ProgramRun r = run_probe(setup);
  EXPECT_EQ(r.exit_code, 1);
  std::vector<std::string> lines = lines_of(r.err);
  ASSERT_GE(lines.size(), 5u) << r.err;
  // The system library's own text for the error number follows the prefix.
  EXPECT_EQ(lines[0].rfind("Operating system error: ", 0), 0u);
  EXPECT_GT(lines[0].size(), std::string("Operating system error: \n").size());
  EXPECT_EQ(lines[1], "Memory allocation failed\n");
  EXPECT_EQ(lines[2], "\n");
  EXPECT_EQ(lines[3], "Error termination. Backtrace:\n");
  std::vector<std::string> functions = trace_lines::functions_of(frames_of(lines, 4));
  ASSERT_FALSE(functions.empty());
  EXPECT_EQ(functions.back(), "main");
}

}  // namespace
