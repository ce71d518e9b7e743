// End-to-end runs of the real programs for the ways they end when something
// goes wrong: the error termination, the out-of-memory report, the
// fatal-signal report, each with its stack trace, and the ends that Node
// decides for velmok.js.  One table holds every case of every platform;
// the suite is built once per platform (the Linux program of this machine,
// the ARM and RISC-V ones under qemu, the sanitizer build's, velmok-win.exe
// under Wine, 64-bit and 32-bit, and velmok.js under Node), and a row that
// does not apply to the platform skips, saying why.  What differs between
// the platforms' reports is in their descriptions below, not in the cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <variant>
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

// ---- The platforms ----------------------------------------------------------------

// The platforms whose programs the suite runs; a set of them is a bitwise or.
enum Platform : unsigned {
  native = 1u << 0,     // the Linux program of this machine
  emulated = 1u << 1,   // the ARM and RISC-V Linux programs under qemu
  sanitized = 1u << 2,  // the sanitizer build's Linux program
  windows64 = 1u << 3,  // velmok-win.exe under Wine
  windows32 = 1u << 4,  // the 32-bit velmok-win.exe under the 32-bit Wine root (qemu-i386)
  wasm = 1u << 5,       // velmok.js under Node
};
constexpr unsigned linux_programs = native | emulated | sanitized;
constexpr unsigned windows = windows64 | windows32;

// A fatal signal as its report names it, with its number on Linux (this
// machine's, which qemu and Node give too) and in the Windows build.
// Windows knows no SIGQUIT, SIGTRAP, SIGBUS or SIGSYS: their numbers there
// are those that the run time asks Windows to handle, which it refuses.
struct Signal {
  const char* name;
  const char* description;
  int on_linux;
  int on_windows;  // 0: none
};

constexpr Signal sigquit{"SIGQUIT", "Terminal quit signal", SIGQUIT, 3};
constexpr Signal sigill{"SIGILL", "Illegal instruction", SIGILL, 4};
constexpr Signal sigabrt{"SIGABRT", "Process abort signal", SIGABRT, 22};
constexpr Signal sigfpe{"SIGFPE", "Floating-point exception - erroneous arithmetic operation", SIGFPE, 8};
constexpr Signal sigsegv{"SIGSEGV", "Segmentation fault - invalid memory reference", SIGSEGV, 11};
constexpr Signal sigbus{"SIGBUS", "Access to an undefined portion of a memory object", SIGBUS, 10};
constexpr Signal sigsys{"SIGSYS", "Bad system call", SIGSYS, 12};
constexpr Signal sigtrap{"SIGTRAP", "Trace/breakpoint trap", SIGTRAP, 5};
constexpr Signal sigxcpu{"SIGXCPU", "CPU time limit exceeded", SIGXCPU, 0};
constexpr Signal sigxfsz{"SIGXFSZ", "File size limit exceeded", SIGXFSZ, 0};

// What the suite needs to know of the platform under test: how its
// programs start, and what differs in their reports.
struct PlatformUnderTest {
  Platform platform;
  std::vector<std::string> velmok;        // the program under test
  std::vector<std::string> stripped;      // its copy without symbols or line information
  std::vector<std::string> dynamic;       // the dynamically linked velmok, into which a library can be loaded
  std::vector<std::string> probe;         // tests/support/runtime_probe.cpp
  std::vector<std::string> small_memory;  // a build whose fixed memory is too small for a session
  ProgramRun (*run_command)(const std::vector<std::string>&, const RunSetup&);
  std::vector<std::string> environment;  // added to every run
  // The frames of a symbolic trace carry the file and line of each
  // function; the WebAssembly module has only the names.
  bool frames_with_lines;
  // The fewest frames of the stripped copy's address-only trace, from the
  // run time's own frame out to the outermost: the run time's frames, the
  // program's, and on Linux main's callers in the C library and the start,
  // on Windows the start-up code's.
  std::size_t least_stripped_frames;
  // A fatal signal in the probe: on Linux the handler writes the frames
  // from the one that the signal interrupted out to main and the process
  // dies by the same signal; on Windows the trace of a signal is
  // address-only, and the process ends without the shutdown, with an exit
  // status that is not one the program chooses.
  bool dies_by_the_signal;
  int Signal::*signal_number;
};

#if defined(VELMOK_EXPECT_WINDOWS)
// velmok-win.exe and the Windows probe under Wine, from the Windows build's tree.
const PlatformUnderTest this_platform{
#ifdef VELMOK_WINDOWS_UNDER_QEMU
    .platform = windows32,
#else
    .platform = windows64,
#endif
    .velmok = program_under_test::command(),
    .stripped = program_under_test::command(program_under_test::stub_interpreter,
                                            VELMOK_WINDOWS_DIR "/tests/e2e/velmok-stripped.exe"),
    .dynamic = {},
    .probe = {VELMOK_WINDOWS_DIR "/wine-run", VELMOK_WINDOWS_DIR "/tests/runtime_probe.exe"},
    .small_memory = {},
    .run_command = program_under_test::run_under_wine,
    .environment = {},
    .frames_with_lines = true,
    .least_stripped_frames = 6,
    .dies_by_the_signal = false,
    .signal_number = &Signal::on_windows};
#elif defined(VELMOK_EXPECT_WASM)
// velmok.js under Node: the module's name section gives its trace the
// names of the functions, without source lines.  The build makes no
// stripped copy and no probe, and nothing can be loaded into the program;
// emscripten's C library numbers the signals as Linux does.
const PlatformUnderTest this_platform{
    .platform = wasm,
    .velmok = program_under_test::command_for(VELMOK_PROGRAM),
    .stripped = {},
    .dynamic = {},
    .probe = {},
    .small_memory = program_under_test::command_for(VELMOK_WASM_DIR "/velmok-small-memory.js"),
    .run_command = program_under_test::run_command,
    .environment = {"LC_ALL=C"},
    .frames_with_lines = false,
    .least_stripped_frames = 0,
    .dies_by_the_signal = true,
    .signal_number = &Signal::on_linux};
#else
// The Linux programs: this machine's, directly or with the sanitizers, or
// the ARM and RISC-V ones under qemu.
const PlatformUnderTest this_platform{
#if defined(VELMOK_SANITIZED)
    .platform = sanitized,
#elif defined(VELMOK_EMULATOR)
    .platform = emulated,
#else
    .platform = native,
#endif
    .velmok = program_under_test::command_for(VELMOK_PROGRAM),
    .stripped = program_under_test::command_for(VELMOK_STRIPPED),
    .dynamic = program_under_test::command_for(VELMOK_DYNAMIC_PROGRAM),
    .probe = program_under_test::command_for(VELMOK_PROBE),
    .small_memory = {},
    .run_command = program_under_test::run_command,
    .environment = {"LC_ALL=C"},
    .frames_with_lines = true,
    .least_stripped_frames = 8,
    .dies_by_the_signal = true,
    .signal_number = &Signal::on_linux};
#endif

// Why a row does not run on some platforms: the skip's message.
struct Skip {
  unsigned on;  // a set of platforms
  const char* why;
  bool (*holds)() = nullptr;  // where given, the skip applies there only when this holds
};

// The reasons that several rows share.
const Skip library_under_wine{windows, "a Windows program cannot load the Linux library that the case preloads"};
const Skip library_under_node{wasm, "Node cannot load a Linux library into velmok.js"};
const Skip address_limit_under_wine{windows, "Wine does not start with so little address space"};
const Skip address_limit_under_qemu{emulated, "qemu needs more address space than the limit leaves"};
const Skip address_limit_with_sanitizers{sanitized,
                                         "the sanitizers' run time needs more address space than the limit leaves"};
const Skip sanitizers_first_in_the_process{sanitized, "the sanitizers' run time must come first in the process"};
const Skip no_probe_under_node{wasm, "the WebAssembly build has no run-time probe"};
const Skip no_sent_signal_on_windows{
    windows, "Windows has no signal that one process sends another: ProbeSignal raises them in the probe"};
const Skip no_handler_under_node{
    wasm, "a signal sent to Node never reaches velmok.js: Node, or the signal's default action, ends the process"};
const Skip raised_on_linux{linux_programs, "on Linux each fatal signal is sent to velmok at a prompt (FatalSignal)"};
const Skip sent_abort_under_qemu_10{
    emulated, "qemu 10 (Debian 13's) ends itself on a SIGABRT sent to it, without handing it to the program",
    [] { return program_under_test::emulator_major_version() >= 10; }};

// ---- Running the programs -----------------------------------------------------------

// `program` (one of this_platform's) on `input`, typed as on its system.
ProgramRun run(const std::vector<std::string>& program, const std::string& input, RunSetup setup = {}) {
  setup.environment.insert(setup.environment.end(), this_platform.environment.begin(),
                           this_platform.environment.end());
  return program_under_test::run(input, setup, program);
}

// runtime_probe with `setup`, started as the programs under test are.
ProgramRun run_probe(const RunSetup& setup) { return this_platform.run_command(this_platform.probe, setup); }

// A frame of the run time's own code, which the symbolic form leaves out:
// by its source file, named from the top of the source tree, or by a
// linkage name in namespace rt or console (a member, const or not, or a
// local entity such as a lambda).
bool is_runtime_frame(const Frame& frame) {
  static const std::regex runtime_name("_*Z+N[rVKRO]*(2rt|7console).*");
  return frame.file.starts_with("runtime/") || frame.file.starts_with("console/") ||
         std::regex_match(frame.function, runtime_name);
}

// ---- Error termination ----------------------------------------------------------

// What is typed, and the two lines of the error termination that it gives.
struct Termination {
  std::string input;
  std::string locus;
  std::string message;
};

const Termination end_at_line_13{"1\n", "At line 13 of file velmok (unit = 5, file = 'stdin')\n", "End of file"};
const Termination refused_value_at_line_16{"1\nabc\n", "At line 16 of file velmok\n",
                                           "Bad real number in item 1 of list input"};
const Termination end_at_line_108{"2\n100\n50\n", "At line 108 of file velmok (unit = 5, file = 'stdin')\n",
                                  "End of file"};
const Termination end_at_the_menu{"", "At line 25 of file velmok (unit = 5, file = 'stdin')\n", "End of file"};

// The locus, the message and a symbolic trace of the program's own
// routines out to main, with their source lines where the platform's
// traces carry them.
struct ErrorTermination {
  static constexpr const char* named = "Reports/ErrorTermination.LocusMessageAndTraceOfTheProgramsRoutines/";
  Termination termination;
  std::vector<std::string> functions;  // the frames written, innermost first
  std::string call;                    // the call in converter/velmok.cpp that velmok's frame shows
};

void check(const ErrorTermination& c) {
  const Termination& t = c.termination;
  ProgramRun r = run(this_platform.velmok, t.input);
  ASSERT_FALSE(r.timed_out);
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(r.exit_code, 2);
  std::vector<std::string> lines = lines_of(r.err);
  ASSERT_GE(lines.size(), 5u) << r.err;
  trace_lines::expect_termination_head(lines, t.locus, "Fortran runtime error: " + t.message + "\n");
  std::vector<Frame> frames = frames_of(lines, 4);
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(frames.front().function, c.functions.front());
  EXPECT_EQ(frames.back().function, "main");
  EXPECT_EQ(trace_lines::functions_of(frames), c.functions) << r.err;
  for (const Frame& frame : frames) EXPECT_FALSE(is_runtime_frame(frame)) << "a run-time frame: " << frame.function;
  if (this_platform.frames_with_lines) {
    for (const Frame& frame : frames) {
      EXPECT_NE(frame.file.find("converter/"), std::string::npos) << frame.function << " at " << frame.file;
      EXPECT_GT(frame.line, 0) << frame.function;
    }
    auto velmok = std::find_if(frames.begin(), frames.end(), [](const Frame& f) { return f.function == "velmok"; });
    ASSERT_NE(velmok, frames.end());
    EXPECT_EQ(velmok->line, trace_lines::source_line_of("converter/velmok.cpp", c.call));
  } else {
    for (const Frame& frame : frames) EXPECT_EQ(frame.file, "") << "no line information in the module";
  }
  // Standard output receives nothing of the report.
  EXPECT_EQ(r.out.find("Fortran"), std::string::npos);
}

// The copy without symbols or line information: the address-only form, out
// to the outermost frame.
struct StrippedCopy {
  static constexpr const char* named = "Reports/StrippedCopy.WritesAddressOnlyFramesOutToTheOutermost/";
  Termination termination;
};

void check(const StrippedCopy& c) {
  const Termination& t = c.termination;
  ProgramRun r = run(this_platform.stripped, t.input);
  EXPECT_EQ(r.exit_code, 2);
  std::vector<std::string> lines = lines_of(r.err);
  ASSERT_GE(lines.size(), 5u) << r.err;
  trace_lines::expect_termination_head(lines, t.locus, "Fortran runtime error: " + t.message + "\n");
  std::vector<Frame> frames = frames_of(lines, 4);
  EXPECT_GE(frames.size(), this_platform.least_stripped_frames) << r.err;
  for (const Frame& frame : frames) EXPECT_EQ(frame.function, "") << r.err;
}

// Standard output and standard error in one regular file: the report comes
// before the records that waited in standard output's buffer.
void the_report_precedes_the_buffered_output_in_one_file() {
  RunSetup setup;
  setup.output_and_error_to_file = true;
  ProgramRun r = run(this_platform.velmok, "1\n", setup);
  EXPECT_EQ(r.exit_code, 2);
  trace_lines::expect_report_before_buffered_records(r.out);
}

// ---- Fatal signals ----------------------------------------------------------------

// A fatal signal sent to velmok while it waits at the menu's prompt: the
// report, and death by the signal.
struct SentSignal {
  static constexpr const char* named = "Reports/FatalSignal.ReportAndDeathByTheSignalWhileWaitingAtAPrompt/";
  Signal signal;
};

RunSetup signal_at_the_menu(int number) {
  RunSetup setup;
  setup.keep_input_open = true;
  setup.signal_after = transcript::menu_prompt;
  setup.signal_to_send = number;
  return setup;
}

void check(const SentSignal& c) {
  int number = c.signal.*this_platform.signal_number;
  ProgramRun r = run(this_platform.velmok, "", signal_at_the_menu(number));
  ASSERT_FALSE(r.timed_out);
  EXPECT_FALSE(r.exited);
  EXPECT_EQ(r.signal, number);
  EXPECT_EQ(r.out, transcript::pass_start());
  std::vector<std::string> lines = lines_of(r.err);
  ASSERT_GE(lines.size(), 5u) << r.err;
  trace_lines::expect_signal_head(lines, 0, std::string(c.signal.name) + ": " + c.signal.description);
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

// An interrupt (Ctrl+C), a termination or a hang-up at the prompt: the
// program ends at once, by the signal, without a report.
void interrupt_and_termination_end_the_program_without_a_report() {
  for (int number : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(number);
    ProgramRun r = run(this_platform.velmok, "", signal_at_the_menu(number));
    ASSERT_FALSE(r.timed_out);
    EXPECT_FALSE(r.exited);
    EXPECT_EQ(r.signal, number);
    EXPECT_EQ(r.out, transcript::pass_start());
    EXPECT_EQ(r.err, "");
  }
}

// A fatal signal that arrives while the first trace is being written, that
// of an error termination: the handler's report is complete, in the
// address-only form, since the trace state is half made or in use.
void raised_inside_the_first_trace_gives_a_complete_report() {
  for (const char* point : {"open", "frame"}) {
    SCOPED_TRACE(point);
    RunSetup setup;
    setup.environment = {"LD_PRELOAD=" VELMOK_RAISE_IN_TRACE_SHIM, std::string("VELMOK_RAISE_AT=") + point};
    ProgramRun r = run(this_platform.dynamic, "1\n", setup);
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
void with_memory_exhausted_the_trace_has_at_most_one_problem_line() {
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

// A fatal signal in the run-time probe: raised by it (`raise` and the
// platform's number of the signal), or a fault of its own code.
struct ProbeSignal {
  static constexpr const char* named = "Reports/ProbeSignal.ReportAndTrace/";
  const char* action;  // raise, segfault, divide
  Signal signal;
  const char* faulting = "";  // where the trace is symbolic: the probe's function that it names first
};

void check(const ProbeSignal& c) {
  RunSetup setup;
  setup.arguments = {c.action};
  if (std::string_view(c.action) == "raise")
    setup.arguments.push_back(std::to_string(c.signal.*this_platform.signal_number));
  ProgramRun r = run_probe(setup);
  ASSERT_FALSE(r.timed_out);
  if (this_platform.dies_by_the_signal) {
    EXPECT_EQ(r.signal, c.signal.*this_platform.signal_number) << r.err;
  } else {
    EXPECT_NE(r.exit_code, 0);
    EXPECT_NE(r.exit_code, 1);
    EXPECT_NE(r.exit_code, 2);
  }
  std::vector<std::string> lines = lines_of(r.err);
  ASSERT_GE(lines.size(), 5u) << r.err;
  trace_lines::expect_signal_head(lines, 0, std::string(c.signal.name) + ": " + c.signal.description);
  std::vector<Frame> frames = frames_of(lines, 4);
  if (this_platform.dies_by_the_signal) {
    std::vector<std::string> own;
    for (const Frame& frame : frames) {
      if (frame.file.find("runtime_probe.cpp") != std::string::npos) own.push_back(frame.function);
      EXPECT_FALSE(is_runtime_frame(frame)) << r.err;
    }
    EXPECT_EQ(own, (std::vector<std::string>{c.faulting, "main"})) << r.err;
  } else {
    std::vector<std::string> functions = trace_lines::functions_of(frames);
    EXPECT_GE(functions.size(), 3u);
    for (const std::string& function : functions) EXPECT_EQ(function, "");
  }
}

// Windows knows no SIGQUIT, SIGTRAP, SIGBUS or SIGSYS: the handler was
// refused for them, and raising them does nothing.
void signals_unknown_to_windows_are_not_handled() {
  for (const Signal& signal : {sigquit, sigtrap, sigbus, sigsys}) {
    RunSetup setup;
    setup.arguments = {"raise", std::to_string(signal.*this_platform.signal_number)};
    ProgramRun r = run_probe(setup);
    EXPECT_EQ(r.exit_code, 0) << signal.name;
    EXPECT_EQ(r.err, "") << signal.name;
  }
}

// ---- Out of memory ----------------------------------------------------------------

// Fails each allocation of the program's own code in turn, over a session
// that reaches every allocation site of the dialogue: the report names the
// failed step, and nothing crashes or hangs.  The one allocation that the
// program may survive is that of the C++ library linked into it, whose
// reserve for exceptions does without memory by design: the run then goes
// on as if nothing had happened.
void every_allocation_site_ends_through_the_report() {
  const std::string answer(400, 'y');  // a long answer, of which only the first bytes are kept
  const std::string input = "1\n3\n4\n" + answer + "\n";
  std::string count_file = testing_support::temporary_path();
  RunSetup counting;
  counting.environment = {"LD_PRELOAD=" VELMOK_FAIL_ALLOCATION_SHIM, "VELMOK_COUNT_ALLOCATIONS=" + count_file};
  ProgramRun normal = run(this_platform.dynamic, input, counting);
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
    ProgramRun r = run(this_platform.dynamic, input, setup);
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
void the_trace_library_refused_memory_at_each_point_in_turn() {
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
void with_the_address_space_exhausted_the_trace_has_at_most_one_problem_line() {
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
void the_report_ends_with_status_1() {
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

// velmok.js's fixed memory is the program's whole memory: what does not fit
// in it is refused, and the program gives its own report instead of the
// engine's.
void an_allocation_that_does_not_fit_ends_with_the_out_of_memory_report() {
  ProgramRun r = run(this_platform.small_memory, "1\n3\n4\nn\n");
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

// ---- Lost output ----------------------------------------------------------------

// A session whose output cannot be written: the system's text of the
// error and the lost output's line, with status 1.
void expect_lost_output(RunSetup setup, const std::string& system_error) {
  ProgramRun r = run(this_platform.velmok, "1\n3\n4\nn\n", setup);
  ASSERT_FALSE(r.timed_out);
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(lines_of(r.err), (std::vector<std::string>{"Operating system error: " + system_error + "\n",
                                                       "Cannot write to standard output\n"}));
}

// Node ignores SIGPIPE: a pipe without a reader fails the write, which is
// reported as on Linux with SIGPIPE ignored.
void a_pipe_without_a_reader_is_reported_as_a_broken_pipe() {
  RunSetup setup;
  setup.output_reader_gone = true;
  expect_lost_output(setup, "Broken pipe");
}

void a_full_device_is_reported() {
  RunSetup setup;
  setup.output_device = "/dev/full";
  expect_lost_output(setup, "No space left on device");
}

// ---- The table ------------------------------------------------------------------

// A case that a function of its own checks; its row's name is the test's
// whole name.
struct Standalone {
  static constexpr const char* named = "";
  void (*check)();
};

void check(const Standalone& c) { c.check(); }

struct ReportCase {
  std::string name;  // the test's name, after its kind's `named`
  std::variant<ErrorTermination, StrippedCopy, SentSignal, ProbeSignal, Standalone> report;
  std::vector<Skip> skips = {};  // the platforms where the row does not run, and why
};

// Every report case of every platform.  A row runs on every platform but
// those of its skips, each of which says why the row cannot run there (the
// first that names the platform is the skip's message).  To add a case,
// add a row: a kind above with its values (ErrorTermination, StrippedCopy,
// SentSignal, ProbeSignal), or a function of its own (Standalone, named
// "Suite.Test") that reads what differs between platforms from
// this_platform; when a platform's reports differ in a new way, give
// PlatformUnderTest a member for it rather than testing the platform in
// the check.
const ReportCase report_cases[] = {
    // Error termination.
    {"end_at_line_13", ErrorTermination{end_at_line_13, {"chislo", "velmok", "main"}, "active = sub::chislo();"}},
    {"refused_value_at_line_16",
     ErrorTermination{refused_value_at_line_16, {"chislo", "velmok", "main"}, "active = sub::chislo();"}},
    {"end_at_line_108", ErrorTermination{end_at_line_108, {"velmok", "main"},
                                         "console::transfer_character(read, answer, sizeof answer);"}},
    {"end_at_the_menu",
     ErrorTermination{end_at_the_menu, {"chislointeger", "velmok", "main"}, "choice = sub::chislointeger();"}},
    {"ErrorTermination.TheDiagnosticPrecedesTheBufferedOutputInOneFile",
     Standalone{the_report_precedes_the_buffered_output_in_one_file},
     {{windows, "Wine now and then fails to start the clearing command, and the file is compared from its first "
                "byte"}}},
    {"end_at_line_13", StrippedCopy{end_at_line_13}, {{wasm, "the WebAssembly build makes no stripped copy"}}},
    {"refused_value_at_line_16", StrippedCopy{refused_value_at_line_16},
     {{wasm, "the WebAssembly build makes no stripped copy"}}},

    // Fatal signals sent to velmok, and the signals that end it without a report.
    {"SIGQUIT", SentSignal{sigquit}, {no_sent_signal_on_windows, no_handler_under_node}},
    {"SIGILL", SentSignal{sigill}, {no_sent_signal_on_windows, no_handler_under_node}},
    {"SIGABRT", SentSignal{sigabrt}, {no_sent_signal_on_windows, no_handler_under_node, sent_abort_under_qemu_10}},
    {"SIGFPE", SentSignal{sigfpe}, {no_sent_signal_on_windows, no_handler_under_node}},
    {"SIGSEGV", SentSignal{sigsegv}, {no_sent_signal_on_windows, no_handler_under_node}},
    {"SIGBUS", SentSignal{sigbus}, {no_sent_signal_on_windows, no_handler_under_node}},
    {"SIGSYS", SentSignal{sigsys}, {no_sent_signal_on_windows, no_handler_under_node}},
    {"SIGTRAP", SentSignal{sigtrap}, {no_sent_signal_on_windows, no_handler_under_node}},
    {"SIGXCPU", SentSignal{sigxcpu}, {no_sent_signal_on_windows, no_handler_under_node}},
    {"SIGXFSZ", SentSignal{sigxfsz}, {no_sent_signal_on_windows, no_handler_under_node}},
    {"FatalSignal.InterruptAndTerminationEndTheProgramWithoutAReport",
     Standalone{interrupt_and_termination_end_the_program_without_a_report}, {no_sent_signal_on_windows}},

    // Fatal signals inside the reports.
    {"FatalSignal.RaisedInsideTheFirstTraceGivesACompleteReport",
     Standalone{raised_inside_the_first_trace_gives_a_complete_report},
     {library_under_wine, sanitizers_first_in_the_process,
      {emulated, "qemu cannot load the library that raises the signal into the program"}, library_under_node}},
    {"FatalSignal.WithMemoryExhaustedTheTraceHasAtMostOneProblemLine",
     Standalone{with_memory_exhausted_the_trace_has_at_most_one_problem_line},
     {address_limit_under_wine, address_limit_with_sanitizers, address_limit_under_qemu, no_probe_under_node}},

    // Fatal signals raised in the run-time probe, or faults of its code.
    {"raised_abort", ProbeSignal{"raise", sigabrt}, {no_probe_under_node, raised_on_linux}},
    {"raised_segv", ProbeSignal{"raise", sigsegv}, {no_probe_under_node, raised_on_linux}},
    {"raised_ill", ProbeSignal{"raise", sigill}, {no_probe_under_node, raised_on_linux}},
    {"raised_fpe", ProbeSignal{"raise", sigfpe}, {no_probe_under_node, raised_on_linux}},
    {"access_violation", ProbeSignal{"segfault", sigsegv, "probe_segfault"},
     {no_probe_under_node,
      {windows32, "qemu-i386 hands Wine's fault handler no trap number (-1), and Wine takes such a fault for an "
                  "illegal instruction: an access violation cannot be made here"}}},
    // 64-bit ARM divides by zero without a trap: the quotient is 0 (on
    // RISC-V, all ones).  32-bit ARM has no division instruction before
    // ARMv7VE: GCC's division routine raises SIGFPE itself, from assembly
    // that carries no unwind table, and the trace ends in the C library's
    // raise().
    {"integer_division_by_zero", ProbeSignal{"divide", sigfpe, "probe_divide"},
     {no_probe_under_node, {emulated, "ARM and RISC-V divide by zero without a trap of their own"}}},
    {"ProbeSignal.SignalsUnknownToWindowsAreNotHandled", Standalone{signals_unknown_to_windows_are_not_handled},
     {no_probe_under_node, {linux_programs, "Linux has every signal of the table (FatalSignal)"}}},

    // Out of memory.
    {"OutOfMemory.EveryAllocationSiteEndsThroughTheReport", Standalone{every_allocation_site_ends_through_the_report},
     {library_under_wine, {sanitized, "the sanitizers' allocator takes the place of the fault-injecting one"},
      {emulated, "qemu cannot load the library that fails the allocations into the program"}, library_under_node}},
    {"OutOfMemory.TheTraceLibraryRefusedMemoryAtEachPointInTurn",
     Standalone{the_trace_library_refused_memory_at_each_point_in_turn},
     {library_under_wine, sanitizers_first_in_the_process,
      {emulated, "qemu cannot load the library that refuses the memory into the probe"}, no_probe_under_node}},
    {"OutOfMemory.WithTheAddressSpaceExhaustedTheTraceHasAtMostOneProblemLine",
     Standalone{with_the_address_space_exhausted_the_trace_has_at_most_one_problem_line},
     {address_limit_under_wine, address_limit_with_sanitizers, address_limit_under_qemu, no_probe_under_node}},
    {"OutOfMemory.TheReportEndsWithStatus1", Standalone{the_report_ends_with_status_1},
     {{sanitized, "the sanitizers' allocator ends the process itself on a request it cannot meet"},
      no_probe_under_node}},
    {"WasmProgram.AnAllocationThatDoesNotFitEndsWithTheOutOfMemoryReport",
     Standalone{an_allocation_that_does_not_fit_ends_with_the_out_of_memory_report},
     {{linux_programs | windows, "only velmok.js has a fixed memory, which velmok-small-memory.js makes too small"}}},

    // Output that cannot be written, where Node decides how the write fails.
    {"WasmProgram.APipeWithoutAReaderIsReportedAsABrokenPipe",
     Standalone{a_pipe_without_a_reader_is_reported_as_a_broken_pipe},
     {{linux_programs | windows, "the environment suite's rows output_pipe_without_reader and "
                                 "output_pipe_without_reader_sigpipe_ignored run it for this program"}}},
    {"WasmProgram.AFullDeviceIsReported", Standalone{a_full_device_is_reported},
     {{linux_programs | windows, "the environment suite's row output_full runs it for this program"}}},
};

// Runs one row on the platform under test.
class Report : public testing::Test {
 public:
  explicit Report(const ReportCase& row) : row_(row) {}

  void TestBody() override {
    for (const Skip& skip : row_.skips)
      if ((skip.on & this_platform.platform) != 0 && (skip.holds == nullptr || skip.holds())) GTEST_SKIP() << skip.why;
    if (!program_under_test::available()) GTEST_SKIP() << "the program under test has not been built";
    std::visit([](const auto& report) { check(report); }, row_.report);
  }

 private:
  const ReportCase& row_;
};

// Each row as the test named by its kind's `named` and its own name:
// "Suite.Test", or "Suite.Test/row" with the row's name as its parameter,
// as gtest names a parameterized test.
[[maybe_unused]] const bool registered = [] {
  for (const ReportCase& row : report_cases) {
    std::string named = std::visit([](const auto& report) { return std::string(report.named); }, row.report);
    std::string name = named + row.name;
    std::size_t dot = name.find('.');
    testing::RegisterTest(name.substr(0, dot).c_str(), name.substr(dot + 1).c_str(), nullptr,
                          named.empty() ? nullptr : row.name.c_str(), __FILE__, __LINE__,
                          [&row] { return new Report(row); });
  }
  return true;
}();

}  // namespace
