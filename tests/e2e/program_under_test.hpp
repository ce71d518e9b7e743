// How the end-to-end suites start the program under test: velmok itself
// with the stub clearing command first on PATH, or velmok-win.exe under
// Wine with a stub command interpreter and input lines ended by CR LF, as
// typed on Windows.
#pragma once

#include <string>
#include <vector>

#include "tests/support/run_program.hpp"

namespace program_under_test {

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

inline std::vector<std::string> command(const std::string& interpreter = stub_interpreter) {
  return {VELMOK_WINDOWS_DIR "/wine-run", VELMOK_WINDOWS_DIR "/tests/e2e/with_comspec.exe", interpreter,
          windows_path(VELMOK_WINDOWS_DIR "/velmok-win.exe")};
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
inline std::vector<std::string> command() { return {VELMOK_PROGRAM}; }
inline std::string typed(const std::string& input) { return input; }
inline bool available() { return true; }
#endif

inline testing_support::ProgramRun run(const std::string& input, testing_support::RunSetup setup = {}) {
  setup.input = typed(input);
  setup.path_prefix = VELMOK_STUB_DIR;
  return testing_support::run_program(command(), setup);
}

}  // namespace program_under_test
