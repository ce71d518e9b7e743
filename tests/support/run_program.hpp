// Runs a real program of the project as a user would: standard input from
// a pipe or a regular file, standard output and standard error captured
// from pipes or regular files, and a deadline so that a hang fails a test
// instead of stopping the suite.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include <sys/types.h>

#include "tests/support/files.hpp"

namespace testing_support {

struct RunSetup {
  std::string input;
  bool input_from_file = false;
  bool output_to_file = false;            // standard output to a regular file
  bool output_and_error_to_file = false;  // both into one regular file (read back as `out`)
  std::vector<std::string> arguments;
  std::vector<std::string> environment;  // NAME=value, added to or replacing the test's own
  std::string path_prefix;               // put first on PATH
  double deadline_seconds = 30;
  // Sent once, when standard output (a pipe) ends with `signal_after`.
  std::string signal_after;
  int signal_to_send = 0;
  // Keeps standard input open after `input` until the program ends.
  bool keep_input_open = false;
  // Descriptors 0, 1 or 2 closed when the program starts, or opened on an
  // existing file such as /dev/full (1 and 2, for writing) or a directory
  // (0, for reading); either takes the place of the pipe or file above.
  bool input_closed = false;
  bool output_closed = false;
  bool error_closed = false;
  std::string input_device;
  std::string output_device;
  std::string error_device;
  // Standard input and standard output are FIFOs (named pipes) in place of
  // pipes.
  bool through_fifos = false;
  // Standard input and standard output are one pseudo-terminal in place of
  // pipes, as at a terminal: each line of the input is one read; nothing is
  // echoed, and the output comes as written (line ends not converted).
  bool through_terminal = false;
  // Standard output is a pipe whose reader has gone before the program starts.
  bool output_reader_gone = false;
  // The open file descriptions of the program's standard input or standard
  // output are non-blocking, as a parent process can leave them.
  bool nonblocking_input = false;
  bool nonblocking_output = false;
  // The input is fed, and standard output drained, in pieces of at most
  // this many bytes with a pause of a millisecond after each (0: as fast as
  // they go).  A pipe drained so slowly holds one page, so that a program
  // that writes faster finds it full.
  std::size_t input_piece = 0;
  std::size_t output_piece = 0;
  // The program starts with SIGPIPE ignored; every other signal, and SIGPIPE
  // without this, has its default action.
  bool sigpipe_ignored = false;
  // The program's address space, in bytes, as `ulimit -v` limits it (0: no limit).
  unsigned long address_space_limit = 0;
};

struct ProgramRun {
  std::string out;
  std::string err;
  bool exited = false;
  int exit_code = -1;
  int signal = 0;  // the signal that ended the program, or 0
  bool timed_out = false;
};

// `command` is the program and the arguments before those of `setup`.
ProgramRun run_program(const std::vector<std::string>& command, const RunSetup& setup);

// The lines of a text, each with its line end.
std::vector<std::string> lines_of(const std::string& text);

}  // namespace testing_support
