// Every system call of a session failed in turn.  strace's fault injection
// (-e inject=CALL:error=ERROR:when=N) makes the N-th call of one kind fail
// with one error without making it; each row of the table below is a kind
// of call and an error, and it is tried at every N that the session makes:
// each write, each read of standard input, each process creation of the
// screen clearing and each wait for it.  The session runs with standard
// output a pipe (standard input a pipe too) and again at a pseudo-terminal
// (each typed line one read, each record one write).  A row checks what
// becomes of the session: the same bytes and status, the bytes of exactly
// the failed call lost and the loss reported at the end, the end of input
// where the read failed, or the dialogue going on without that clearing.
// No run may crash or hang (a deadline per run), and none may lose a byte
// that a call which succeeded delivered.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "tests/e2e/transcript.hpp"
#include "tests/support/files.hpp"
#include "tests/support/run_program.hpp"

namespace {

using testing_support::ProgramRun;

// Two passes through both forms; the clearings come before each menu, after
// each pass and at the end.
const std::string session = "1\n3\n4\ny\n2\n100\n50\nn\n";

// The calls that strace shows and counts: the process creation is whichever
// of the four the C library's system() makes.
const std::string traced = "trace=read,write,clone,clone3,fork,vfork,wait4";
const std::vector<std::string> process_creations = {"clone", "clone3", "fork", "vfork"};

enum class Through { pipes, terminal };
void PrintTo(Through through, std::ostream* out) { *out << (through == Through::pipes ? "pipes" : "terminal"); }

struct Program {
  std::string name;
  std::string path;
};

const Program programs[] = {{"portable", VELMOK_PROGRAM}, {"velmok", VELMOK_DYNAMIC_PROGRAM}};

// What becomes of the session when the call fails.
enum class Outcome {
  unchanged,          // the call is made again: the same bytes, the same status
  output_lost,        // the call's bytes are lost, the dialogue goes on, its end reports the loss: status 1
  end_of_input,       // as if the input had ended where the read was made
  clearing_lost,      // that screen is not cleared; the dialogue goes on
  clearing_unwaited,  // the clearing is not waited for: its marker may come later; the dialogue goes on
};

struct Row {
  std::string call;  // "write", "read", "wait4", or "spawn": the process creation
  std::string error;
  Outcome outcome;
  std::string system_text = {};  // of the error, in the report of output_lost
};

const Row rows[] = {
    {"write", "EINTR", Outcome::unchanged},
    {"write", "EAGAIN", Outcome::unchanged},
    {"write", "EIO", Outcome::output_lost, "Input/output error"},
    {"write", "ENOSPC", Outcome::output_lost, "No space left on device"},
    {"write", "EPIPE", Outcome::output_lost, "Broken pipe"},
    {"read", "EINTR", Outcome::unchanged},
    {"read", "EAGAIN", Outcome::unchanged},
    {"read", "EIO", Outcome::end_of_input},
    {"spawn", "EAGAIN", Outcome::clearing_lost},
    {"spawn", "ENOMEM", Outcome::clearing_lost},
    {"wait4", "EINTR", Outcome::unchanged},
    {"wait4", "ECHILD", Outcome::clearing_unwaited},
};

// One call of the program, as strace showed it.
struct Call {
  std::string name;
  int index = 0;      // its number among the calls of its name, from 1, as strace's when= counts
  int fd = -1;        // of a read or a write
  std::string bytes;  // what a read delivered or a write wrote
};

// The calls of a trace written with -xx (every byte of a string as \xNN).
std::vector<Call> calls_of(const std::string& trace) {
  std::vector<Call> calls;
  std::istringstream lines(trace);
  for (std::string line; std::getline(lines, line);) {
    std::size_t open = line.find('(');
    if (line.rfind("---", 0) == 0 || line.rfind("+++", 0) == 0 || open == std::string::npos) continue;
    Call call;
    call.name = line.substr(0, open);
    call.index = 1;
    for (const Call& earlier : calls)
      if (earlier.name == call.name) ++call.index;
    if (call.name == "read" || call.name == "write") {
      call.fd = std::atoi(line.c_str() + open + 1);
      std::size_t quote = line.find('"', open);
      for (std::size_t at = quote + 1; quote != std::string::npos && line.compare(at, 2, "\\x") == 0; at += 4)
        call.bytes += static_cast<char>(std::strtol(line.substr(at + 2, 2).c_str(), nullptr, 16));
    }
    calls.push_back(call);
  }
  return calls;
}

bool creates_process(const Call& call) {
  return std::find(process_creations.begin(), process_creations.end(), call.name) != process_creations.end();
}

// The output of the session whose calls were `calls`, `left_out` taken out:
// the bytes of every write on standard output and a clearing's marker for
// every process creation, in their order.
std::string output_of(const std::vector<Call>& calls, const Call* left_out = nullptr) {
  std::string output;
  for (const Call& call : calls) {
    if (left_out != nullptr && call.name == left_out->name && call.index == left_out->index) continue;
    if (call.name == "write" && call.fd == 1) output += call.bytes;
    if (creates_process(call)) output += transcript::clear;
  }
  return output;
}

std::string without_clearings(std::string text, int& clearings) {
  clearings = 0;
  for (std::size_t at; (at = text.find(transcript::clear)) != std::string::npos; ++clearings)
    text.erase(at, transcript::clear.size());
  return text;
}

// Standard error with the addresses of its stack trace taken out: a
// position-independent program is loaded at another address each run.
std::string without_addresses(const std::string& err) {
  static const std::regex address("0x[0-9a-f]+");
  return std::regex_replace(err, address, "0x");
}

// Runs the program under strace with `options`, the stub clearing command
// first on PATH, the system's texts untranslated, and a deadline.
ProgramRun run_traced(const Program& program, Through through, const std::string& input,
                      const std::vector<std::string>& options) {
  testing_support::RunSetup setup;
  setup.input = input;
  setup.through_terminal = through == Through::terminal;
  setup.environment = {"LC_ALL=C"};
  setup.path_prefix = VELMOK_STUB_DIR;
  setup.deadline_seconds = 20;
  std::vector<std::string> command{VELMOK_STRACE, "-qq", "-e", traced};
  command.insert(command.end(), options.begin(), options.end());
  command.push_back(program.path);
  return testing_support::run_program(command, setup);
}

// Whether `actual` is `expected`; if not, where they part, with some bytes
// of each from there (the outputs are long, and mostly alike).
testing::AssertionResult same_bytes(const std::string& actual, const std::string& expected) {
  if (actual == expected) return testing::AssertionSuccess();
  std::size_t at = 0;
  while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
  std::size_t from = at < 20 ? 0 : at - 20;
  return testing::AssertionFailure() << actual.size() << " bytes where " << expected.size()
                                     << " were expected, parting at byte " << at << ":\n  expected: \""
                                     << expected.substr(from, 80) << "\"\n  came:     \"" << actual.substr(from, 80)
                                     << "\"";
}

std::string describe(const ProgramRun& run) {
  std::ostringstream text;
  if (run.timed_out) text << "timed out; ";
  if (run.exited) text << "status " << run.exit_code;
  else text << "killed by signal " << run.signal;
  text << "\nstandard error:\n" << run.err;
  return text.str();
}

using Case = std::tuple<int, Through, int>;  // program, through, row

class SystemCallFaults : public testing::TestWithParam<Case> {};

TEST_P(SystemCallFaults, EveryCallFailedInTurn) {
  const Program& program = programs[std::get<0>(GetParam())];
  Through through = std::get<1>(GetParam());
  const Row& row = rows[std::get<2>(GetParam())];

  // The session without a failure, its calls as strace shows them: they
  // must give exactly the output that came, or the rows would check nothing.
  std::string trace_path = testing_support::temporary_path();
  ProgramRun clean = run_traced(program, through, session, {"-s", "65536", "-xx", "-o", trace_path});
  std::vector<Call> calls = calls_of(testing_support::read_file(trace_path));
  std::remove(trace_path.c_str());
  ASSERT_TRUE(clean.exited && clean.exit_code == 0 && clean.err.empty()) << describe(clean);
  ASSERT_EQ(output_of(calls), clean.out) << "the trace does not account for the output";

  std::vector<Call> swept;
  for (const Call& call : calls) {
    bool console_io = (call.name == "write" && (call.fd == 1 || call.fd == 2)) || (call.name == "read" && call.fd == 0);
    if (row.call == "spawn" ? creates_process(call) : call.name == row.call && (call.fd < 0 || console_io))
      swept.push_back(call);
  }
  ASSERT_FALSE(swept.empty()) << "the session makes no " << row.call << " call";
  int clean_clearings = 0;
  std::string clean_dialogue = without_clearings(clean.out, clean_clearings);

  for (const Call& call : swept) {
    std::string injected = call.name + ":error=" + row.error + ":when=" + std::to_string(call.index);
    SCOPED_TRACE("-e inject=" + injected + " (" + std::to_string(swept.size()) + " such calls)");
    ProgramRun run = run_traced(program, through, session, {"-o", "/dev/null", "-e", "inject=" + injected});
    ASSERT_FALSE(run.timed_out) << describe(run);
    ASSERT_TRUE(run.exited) << describe(run);
    switch (row.outcome) {
      case Outcome::unchanged:
        EXPECT_TRUE(same_bytes(run.out, clean.out));
        EXPECT_EQ(run.exit_code, 0) << describe(run);
        EXPECT_EQ(run.err, "");
        break;
      case Outcome::output_lost: {
        EXPECT_TRUE(same_bytes(run.out, output_of(calls, &call))) << "only the failed write's bytes may be missing";
        EXPECT_EQ(run.exit_code, 1) << describe(run);
        std::string report = "Operating system error: " + row.system_text + "\nCannot write to standard output\n";
        EXPECT_EQ(run.err.substr(0, report.size()), report) << describe(run);
        break;
      }
      case Outcome::end_of_input: {
        // The same program given only what the reads before this one
        // delivered, and then the end of input (Ctrl+D at a terminal).
        std::string delivered;
        for (const Call& earlier : calls)
          if (earlier.name == "read" && earlier.fd == 0 && earlier.index < call.index) delivered += earlier.bytes;
        if (through == Through::terminal) delivered += '\x04';
        ProgramRun ended = run_traced(program, through, delivered, {"-o", "/dev/null"});
        ASSERT_TRUE(ended.exited && !ended.timed_out) << describe(ended);
        EXPECT_TRUE(same_bytes(run.out, ended.out));
        EXPECT_EQ(run.exit_code, ended.exit_code) << describe(run);
        EXPECT_EQ(without_addresses(run.err), without_addresses(ended.err));
        break;
      }
      case Outcome::clearing_lost:
        EXPECT_TRUE(same_bytes(run.out, output_of(calls, &call))) << "only that clearing may be missing";
        EXPECT_EQ(run.exit_code, 0) << describe(run);
        EXPECT_EQ(run.err, "");
        break;
      case Outcome::clearing_unwaited: {
        int clearings = 0;
        EXPECT_TRUE(same_bytes(without_clearings(run.out, clearings), clean_dialogue));
        EXPECT_EQ(clearings, clean_clearings);
        EXPECT_EQ(run.exit_code, 0) << describe(run);
        EXPECT_EQ(run.err, "");
        break;
      }
    }
    if (HasFailure()) return;
  }
  std::printf("%zu %s calls failed with %s in turn\n", swept.size(), swept[0].name.c_str(), row.error.c_str());
}

std::string case_name(const testing::TestParamInfo<Case>& info) {
  const Row& row = rows[std::get<2>(info.param)];
  return programs[std::get<0>(info.param)].name + "_" +
         (std::get<1>(info.param) == Through::pipes ? "pipes" : "terminal") + "_" + row.call + "_" + row.error;
}

INSTANTIATE_TEST_SUITE_P(Sweep, SystemCallFaults,
                         testing::Combine(testing::Range(0, static_cast<int>(std::size(programs))),
                                          testing::Values(Through::pipes, Through::terminal),
                                          testing::Range(0, static_cast<int>(std::size(rows)))),
                         case_name);

}  // namespace
