// How the end-to-end suites start the program under test: velmok-portable
// with the stub clearing command first on PATH, directly or (the ARM and
// RISC-V builds) under qemu's user-mode emulator, velmok.js of the
// WebAssembly build under Node, or velmok-win.exe under Wine with a stub
// command interpreter and input lines ended by CR LF, as typed on Windows.
#pragma once

#include <regex>
#include <string>
#include <vector>

#include "tests/e2e/transcript.hpp"
#include "tests/support/run_program.hpp"

namespace program_under_test {

// The major version of the emulator that runs the programs (qemu's
// --version), or 0 where none does (or it names none, as Node).
inline int emulator_major_version() {
#ifdef VELMOK_EMULATOR
  static const int version = [] {
    testing_support::ProgramRun run = testing_support::run_program({VELMOK_EMULATOR, "--version"}, {});
    static const std::regex number("version ([0-9]+)\\.");
    std::smatch match;
    return std::regex_search(run.out, match, number) ? std::stoi(match[1].str()) : 0;
  }();
  return version;
#else
  return 0;
#endif
}

// Runs a Windows program under Wine.  Now and then Wine itself fails: its
// loader does not start the program (status 1, not a byte written, which
// none of ours ever does) or asserts while the process ends.  Such a run is
// made again; any other outcome is the program's own.
inline testing_support::ProgramRun run_under_wine(const std::vector<std::string>& command,
                                                  const testing_support::RunSetup& setup) {
  testing_support::ProgramRun run;
  for (int attempt = 0; attempt < 3; ++attempt) {
    run = testing_support::run_program(command, setup);
    bool not_started = run.exited && run.exit_code == 1 && run.out.empty() && run.err.empty();
    bool loader_failed = run.err.find("Inconsistency detected by ld.so") != std::string::npos;
    if (!not_started && !loader_failed) break;
  }
  return run;
}

// Whether `actual` is `expected` with one or more of its clearing markers
// missing and nothing else changed.  Under Wine the C library's system()
// now and then fails to start the command interpreter (status -1, EINVAL):
// the program drops that result, as it should, and that screen is simply
// not cleared.  A session that shows this and nothing else is run again,
// so that its comparison stays exact.
inline bool only_clearings_lost(const std::string& actual, const std::string& expected, const std::string& marker) {
  std::size_t a = 0, e = 0;
  bool lost = false;
  while (e < expected.size()) {
    if (expected.compare(e, marker.size(), marker) == 0 && actual.compare(a, marker.size(), marker) != 0) {
      e += marker.size();
      lost = true;
    } else if (a < actual.size() && actual[a] == expected[e]) {
      ++a;
      ++e;
    } else {
      return false;
    }
  }
  return lost && a == actual.size();
}

#ifdef VELMOK_EXPECT_WINDOWS
// A path of this machine as Windows programs under Wine see it.
inline std::string windows_path(std::string path) {
  for (char& c : path)
    if (c == '/') c = '\\';
  return "Z:" + path;
}

// The stub interpreter writes <cls> where the screen is cleared.
inline const std::string stub_interpreter = windows_path(VELMOK_WINDOWS_DIR "/tests/e2e/stub_comspec.exe");
inline const std::string real_interpreter = "C:\\windows\\system32\\cmd.exe";

inline std::vector<std::string> command(const std::string& interpreter = stub_interpreter,
                                        const std::string& program = VELMOK_WINDOWS_DIR "/velmok-win.exe") {
  return {VELMOK_WINDOWS_DIR "/wine-run", VELMOK_WINDOWS_DIR "/tests/e2e/with_comspec.exe", interpreter,
          windows_path(program)};
}

inline std::string typed(const std::string& input) {
  std::string crlf;
  for (char c : input) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  return crlf;
}

inline bool available() { return testing_support::file_exists(VELMOK_WINDOWS_DIR "/velmok-win.exe"); }
#else
// Whether the programs are run by the emulator (qemu, or Node for the
// WebAssembly build), which cannot load a library into them, run them under
// valgrind or keep to a limit on their address space: the cases that need
// one of those skip.
#ifdef VELMOK_EMULATOR
inline constexpr bool emulated = true;
#else
inline constexpr bool emulated = false;
#endif

// How a program of the build under test is started.
inline std::vector<std::string> command_for(const std::string& program) {
#ifdef VELMOK_EMULATOR
  return {VELMOK_EMULATOR, program};
#else
  return {program};
#endif
}

inline std::vector<std::string> command() { return command_for(VELMOK_PROGRAM); }
inline std::string typed(const std::string& input) { return input; }
inline bool available() { return testing_support::file_exists(VELMOK_PROGRAM); }

// When the program it runs dies by a signal, qemu writes a line of its own
// on standard error ("qemu: uncaught target signal 3 (Quit) - core dumped"),
// after everything the program wrote: that line is taken out, and nothing
// else.
inline std::string without_emulator_line(std::string err) {
  static const std::regex last_line("(^|\n)(qemu: uncaught target signal [0-9]+ \\([^)\n]*\\) - core dumped\n)$");
  std::smatch match;
  if (std::regex_search(err, match, last_line)) err.erase(static_cast<std::size_t>(match.position(2)));
  return err;
}

// Runs `command` (from command_for) as testing_support::run_program does.
inline testing_support::ProgramRun run_command(const std::vector<std::string>& command,
                                               const testing_support::RunSetup& setup) {
  testing_support::ProgramRun run = testing_support::run_program(command, setup);
  if (emulated && !run.exited) run.err = without_emulator_line(run.err);
  return run;
}
#endif

// Runs the program under test (or another `program`, started the same
// way) on `input`, typed as on its system.
inline testing_support::ProgramRun run(const std::string& input, testing_support::RunSetup setup = {},
                                       const std::vector<std::string>& program = command()) {
  setup.input = typed(input);
  setup.path_prefix = VELMOK_STUB_DIR;
#ifdef VELMOK_EXPECT_WINDOWS
  return run_under_wine(program, setup);
#else
  return run_command(program, setup);
#endif
}

// A run that `expected` describes, made again (three runs at most) while it
// only lost clearings, which Wine's console sometimes drops.
inline testing_support::ProgramRun run_keeping_clearings(const std::string& input, const std::string& expected,
                                                         const testing_support::RunSetup& setup = {}) {
  testing_support::ProgramRun result = run(input, setup);
  for (int attempt = 1; attempt < 3 && only_clearings_lost(result.out, expected, transcript::clear); ++attempt)
    result = run(input, setup);
  return result;
}

}  // namespace program_under_test
