// The session benchmark: the real velmok over generated sessions, against
// minimal_session, a C program that makes the same write() and read() calls
// and nothing else.  The screen clearing is made free for both: a preloaded
// system() that writes nothing and spawns nothing (velmok-portable, which
// loads no library, is linked with it).  Every figure is a ratio against
// the minimal program, measured in the same run, the programs taking turns.
//
//   session_bench [--smoke] [--passes N] [--runs R] [--callgrind-passes M]
//                 [--no-callgrind] [--ceilings FILE] NAME=PROGRAM...
//
// Each NAME=PROGRAM is a velmok to measure (another build of it, say),
// besides those of this build ("velmok", and "portable" where it has one).
// --smoke runs every step once on short sessions and checks what the
// programs write, as a test: it times nothing worth reading.
// --ceilings FILE times nothing: it counts the instructions (callgrind) and
// the system calls (strace) of the sessions, which are exact, and fails
// when a count is above its ceiling in FILE (bench/ceilings).
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench/toolchain.hpp"
#include "tests/support/files.hpp"

extern char** environ;

namespace {

struct Program {
  std::string name;
  std::string path;
};

struct Settings {
  bool smoke = false;
  int passes = 2000;
  int runs = 41;
  int callgrind_passes = 200;
  bool callgrind = true;
  std::string ceilings;  // the file of ceilings to check the counts against, or none
  std::vector<Program> programs;
};

[[noreturn]] void fail(const std::string& message) {
  std::fprintf(stderr, "session_bench: %s\n", message.c_str());
  std::exit(1);
}

void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary);
  file << bytes;
  if (!file) fail("cannot write " + path);
}

// A session of `passes` passes: the series form 3 + j4 and the parallel
// form 100 || j50 in turn, each answered with y but the last, with n.
std::string session(int passes) {
  std::string input;
  for (int pass = 0; pass < passes; ++pass) {
    input += pass % 2 == 0 ? "1\n3\n4\n" : "2\n100\n50\n";
    input += pass + 1 < passes ? "y\n" : "n\n";
  }
  return input;
}

// A first value that is a letter: the error termination of line 16, with
// the first stack trace of the process.
const std::string error_session = "1\nabc\n";

struct Run {
  int status = -1;  // as waitpid gives it
  double wall_seconds = 0;
  double cpu_seconds = 0;  // user and system time
};

double seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; }

double now() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The environment of every measured program: the screen clearing made free,
// and the sanitizers' run time told to accept a library loaded before it
// and to leave the leak check, which cannot run under strace, to the tests.
std::vector<std::string> measured_environment() {
  std::vector<std::string> result;
  for (char** entry = environ; *entry != nullptr; ++entry)
    if (std::strncmp(*entry, "LD_PRELOAD=", 11) != 0 && std::strncmp(*entry, "ASAN_OPTIONS=", 13) != 0)
      result.emplace_back(*entry);
  result.emplace_back("LD_PRELOAD=" VELMOK_FREE_CLEARING_SHIM);
  result.emplace_back("ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0");
  return result;
}

// Runs `command` with standard input from the file `input` and standard
// output and standard error to the files named (/dev/null by default), in
// `environment` (by default the measured one) and in `directory` (by
// default this program's own).
Run run(const std::vector<std::string>& command, const std::string& input, const std::string& output = "/dev/null",
        const std::string& error = "/dev/null", const std::vector<std::string>* environment = nullptr,
        const std::string& directory = "") {
  static const std::vector<std::string> measured = measured_environment();
  if (environment == nullptr) environment = &measured;
  std::vector<char*> argv, envp;
  for (const auto& word : command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  for (const auto& entry : *environment) envp.push_back(const_cast<char*>(entry.c_str()));
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, error.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (!directory.empty()) posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());

  Run result;
  double start = now();
  pid_t pid;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) fail("cannot start " + command[0]);
  rusage usage;
  if (wait4(pid, &result.status, 0, &usage) != pid) fail("lost " + command[0]);
  result.wall_seconds = now() - start;
  result.cpu_seconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
  posix_spawn_file_actions_destroy(&actions);
  return result;
}

bool exited_with(const Run& r, int code) { return WIFEXITED(r.status) && WEXITSTATUS(r.status) == code; }

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

class Workspace {
 public:
  Workspace() {
    char pattern[] = "/tmp/velmok-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr) fail("cannot make a temporary directory");
    directory_ = pattern;
  }
  ~Workspace() {
    for (const auto& file : files_) unlink(file.c_str());
    rmdir(directory_.c_str());
  }
  const std::string& directory() const { return directory_; }
  std::string file(const std::string& name) {
    std::string path = directory_ + "/" + name;
    files_.push_back(path);
    return path;
  }
  // A copy of the file `source` in the workspace, executable, under `name`.
  std::string copy(const std::string& source, const std::string& name) {
    std::string path = file(name);
    write_file(path, testing_support::read_file(source));
    if (chmod(path.c_str(), 0755) != 0) fail("cannot make " + path + " executable");
    return path;
  }

 private:
  std::string directory_;
  std::vector<std::string> files_;
};

// ---- Checks: the programs do what the figures assume -------------------------------

// The read() calls on standard input and the write() calls on standard
// output and standard error, as strace shows them, without their bytes.
std::vector<std::string> console_calls(const std::string& program, const std::string& input, Workspace& work) {
  std::string trace = work.file("strace-" + std::to_string(std::hash<std::string>{}(program)));
  Run r = run({VELMOK_STRACE, "-qq", "-s", "0", "-e", "trace=read,write", "-o", trace, program}, input);
  if (!exited_with(r, 0)) fail(program + " under strace did not end with status 0");
  std::vector<std::string> calls;
  std::istringstream lines(testing_support::read_file(trace));
  for (std::string line; std::getline(lines, line);) {
    // read(0, ""..., 80) = 57
    bool console = line.rfind("read(0,", 0) == 0 || line.rfind("write(1,", 0) == 0 || line.rfind("write(2,", 0) == 0;
    if (!console) continue;
    std::size_t bytes = line.find(", ");
    std::size_t count = line.find(", ", bytes + 2);
    calls.push_back(line.substr(0, bytes) + line.substr(count));
  }
  return calls;
}

void check_programs(const Settings& settings, Workspace& work, const std::string& input) {
  std::string expected_output = work.file("minimal.out");
  if (!exited_with(run({VELMOK_MINIMAL_SESSION}, input, expected_output), 0)) fail("minimal_session failed");
  std::string expected = testing_support::read_file(expected_output);
  bool strace = access(VELMOK_STRACE, X_OK) == 0;
  std::vector<std::string> expected_calls;
  if (strace) expected_calls = console_calls(VELMOK_MINIMAL_SESSION, input, work);
  for (const auto& program : settings.programs) {
    std::string output = work.file(program.name + ".out");
    if (!exited_with(run({program.path}, input, output), 0)) fail(program.name + " did not end its session with status 0");
    if (testing_support::read_file(output) != expected) fail(program.name + " and minimal_session do not write the same bytes");
    if (strace && console_calls(program.path, input, work) != expected_calls)
      fail(program.name + " and minimal_session do not make the same read() and write() calls");
  }
  if (!strace) std::printf("(strace not found: the read() and write() calls were not compared)\n");
}

// The error termination must write the symbolic trace that it is timed for.
void check_error_termination(const Program& program, Workspace& work, const std::string& input) {
  std::string error = work.file(program.name + ".err");
  Run r = run({program.path}, input, "/dev/null", error);
  std::string report = testing_support::read_file(error);
  if (!exited_with(r, 2) || report.rfind("At line 16 of file velmok\n", 0) != 0)
    fail(program.name + " did not end with the error termination of line 16:\n" + report);
  if (report.find(" in main\n") == std::string::npos)
    fail(program.name + "'s error termination has no symbolic stack trace:\n" + report);
}

// ---- Measurements -------------------------------------------------------------------

struct Timing {
  std::vector<double> wall, cpu;
  void add(const Run& r) {
    wall.push_back(r.wall_seconds);
    cpu.push_back(r.cpu_seconds);
  }
};

struct Figures {
  Timing long_session, one_pass, error;
  // Counted by callgrind: one value each, or none.
  std::vector<double> instructions_one_pass, instructions_long, instructions_error;
};

// What an exact count depends on besides the program: the length of its
// path (the dynamic loader and the C library's start read argv[0] and the
// name of the executable), the environment (both scan every variable), the
// path of the preloaded library and even the length of the working
// directory's path (under valgrind).  So the programs are counted as copies
// in the workspace, whose path has the same length in every checkout, run
// there, with an environment of the preloaded library's copy alone: two
// clones of one commit, in any folders, under any user's environment, count
// alike.
class Counting {
 public:
  explicit Counting(Workspace& work)
      : work_(work),
        environment_{"LD_PRELOAD=" + work.copy(VELMOK_FREE_CLEARING_SHIM, "no-clearing.so"),
                     "ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0"} {}

  // The instructions that callgrind counts for one run: one value, or none
  // when valgrind says nothing.
  std::vector<double> instructions(const Program& program, const std::string& input) {
    std::string log = work_.file("callgrind.log");
    run({VELMOK_VALGRIND, "--tool=callgrind", "--callgrind-out-file=/dev/null", "--log-file=" + log, copy(program)},
        input, "/dev/null", "/dev/null", &environment_, work_.directory());
    std::string text = testing_support::read_file(log);
    std::size_t at = text.find("Collected : ");
    if (at == std::string::npos) return {};
    return {std::strtod(text.c_str() + at + 12, nullptr)};
  }

  // The system calls of one run, every one that strace shows.
  double system_calls(const Program& program, const std::string& input) {
    std::string trace = work_.file("syscalls.log");
    Run r = run({VELMOK_STRACE, "-qq", "-o", trace, copy(program)}, input, "/dev/null", "/dev/null", &environment_,
                work_.directory());
    if (!WIFEXITED(r.status)) fail(program.name + " under strace did not end normally");
    std::istringstream lines(testing_support::read_file(trace));
    double calls = 0;
    for (std::string line; std::getline(lines, line);)
      if (line.rfind("---", 0) != 0 && line.rfind("+++", 0) != 0) ++calls;
    return calls;
  }

 private:
  const std::string& copy(const Program& program) {
    auto [at, made] = copies_.try_emplace(program.name);
    if (made) at->second = work_.copy(program.path, program.name);
    return at->second;
  }

  Workspace& work_;
  std::vector<std::string> environment_;
  std::map<std::string, std::string> copies_;
};

// ---- The report ----------------------------------------------------------------------

struct Column {
  std::string name;
  const Figures* figures;
};

// A figure of each run (callgrind's counts have one), or none.
using Measure = std::function<std::vector<double>(const Figures&)>;

// The median of each column's figures, and, when `ratio`, the median of the
// ratios of each run to the minimal program's run of the same turn: the two
// ran close together, under the same load of the machine.
void print_row(const std::string& label, const std::vector<Column>& columns, const Measure& measure, double scale,
               const char* unit, int decimals, bool ratio) {
  std::vector<double> baseline = measure(*columns[0].figures);
  std::printf("%-44s", label.c_str());
  for (const auto& column : columns) {
    std::vector<double> values = measure(*column.figures);
    if (values.empty()) std::printf("%12s", "-");
    else std::printf("%12.*f", decimals, median(values) * scale);
  }
  std::printf("  %s\n", unit);
  if (!ratio || baseline.empty()) return;
  std::printf("%-44s", "  ratio to minimal");
  for (const auto& column : columns) {
    std::vector<double> values = measure(*column.figures);
    std::vector<double> ratios;
    for (std::size_t i = 0; i < values.size() && i < baseline.size(); ++i)
      if (baseline[i] > 0) ratios.push_back(values[i] / baseline[i]);
    if (ratios.empty()) std::printf("%12s", "-");
    else std::printf("%12.2f", median(ratios));
  }
  std::printf("\n");
}

// ---- Ceilings: exact counts held below limits --------------------------------------------

struct Ceiling {
  std::string program, figure;
  double limit = 0;
  int line = 0;
  bool met = false;  // a count was compared with it
};

// The ceilings file: sets of ceilings, each headed by the line
// "toolchain NAME" (bench::toolchain()) of the toolchain whose counts they
// hold, then one ceiling a line, "PROGRAM FIGURE LIMIT"; blanks between the
// words, anything after a # a comment.  Gives the set of `toolchain`, and
// the names of the sets in `known`.
std::vector<Ceiling> read_ceilings(const std::string& path, const std::string& toolchain, std::string& known) {
  if (!testing_support::file_exists(path)) fail("no ceilings file " + path);
  std::vector<Ceiling> ceilings;
  std::istringstream lines(testing_support::read_file(path));
  std::string set;  // the toolchain of the lines that follow
  int number = 0;
  for (std::string line; std::getline(lines, line);) {
    ++number;
    std::istringstream words(line.substr(0, line.find('#')));
    Ceiling ceiling;
    ceiling.line = number;
    std::string rest;
    if (!(words >> ceiling.program)) continue;
    if (ceiling.program == "toolchain") {
      set.clear();
      for (std::string word; words >> word;) set += (set.empty() ? "" : " ") + word;
      if (set.empty()) fail(path + ", line " + std::to_string(number) + ": a toolchain without its name");
      known += (known.empty() ? "" : "; ") + set;
      continue;
    }
    if (!(words >> ceiling.figure >> ceiling.limit) || (words >> rest) || ceiling.limit <= 0)
      fail(path + ", line " + std::to_string(number) + ": not PROGRAM FIGURE LIMIT");
    if (set.empty()) fail(path + ", line " + std::to_string(number) + ": a ceiling before the first toolchain line");
    if (set == toolchain) ceilings.push_back(ceiling);
  }
  return ceilings;
}

struct Count {
  std::string program, figure, label;
  double value = 0;
  int decimals = 0;
};

// The exact counts of one program: the instructions that callgrind counts
// and the system calls that strace shows, per pass of a `passes`-pass
// session beyond its one-pass session, of the one-pass session, and of the
// error session beyond the one-pass session.
std::vector<Count> exact_counts(const Program& program, Counting& counting, int passes, const std::string& one_pass,
                                const std::string& long_session, const std::string& error) {
  auto counted = [&](const std::string& input) {
    std::vector<double> value = counting.instructions(program, input);
    if (value.empty()) fail("callgrind counted no instructions of " + program.name);
    return value[0];
  };
  double one = counted(one_pass), many = counted(long_session), failing = counted(error);
  double calls = (counting.system_calls(program, long_session) - counting.system_calls(program, one_pass)) / (passes - 1);
  return {{program.name, "instructions-per-pass", "own instructions per pass", (many - one) / (passes - 1), 1},
          {program.name, "instructions-one-pass-session", "instructions of a one-pass session", one, 0},
          {program.name, "instructions-error-beyond-one-pass", "error termination beyond one pass", failing - one, 0},
          {program.name, "system-calls-per-pass", "system calls per pass", calls, 2}};
}

// Counts every program and compares each count with its ceiling of this
// build's toolchain: 0 when every one is at most its ceiling, 1 (after
// naming each) when one is above it, has no ceiling, or a ceiling names
// nothing that was counted; 77 (a skipped test) after showing the counts
// when the file has no ceilings for this toolchain, whose counts nobody
// has measured yet.
int check_ceilings(const Settings& settings, Workspace& work, const std::string& one_pass,
                   const std::string& long_session, const std::string& error) {
  if (access(VELMOK_VALGRIND, X_OK) != 0) fail("--ceilings needs valgrind (callgrind), which was not found");
  if (access(VELMOK_STRACE, X_OK) != 0) fail("--ceilings needs strace, which was not found");
  std::string known;
  std::vector<Ceiling> ceilings = read_ceilings(settings.ceilings, bench::toolchain(), known);
  bool measured = !ceilings.empty();
  Counting counting(work);
  std::vector<std::string> failures;
  bench::print_toolchain();
  std::printf("Exact counts (%d-pass, one-pass and error sessions) against their ceilings for %s in %s:\n\n",
              settings.callgrind_passes, bench::toolchain().c_str(), settings.ceilings.c_str());
  std::printf("%-10s %-36s %14s %14s\n", "program", "figure", "count", "ceiling");
  for (const auto& program : settings.programs) {
    for (const Count& count : exact_counts(program, counting, settings.callgrind_passes, one_pass, long_session, error)) {
      auto ceiling = std::find_if(ceilings.begin(), ceilings.end(), [&](const Ceiling& c) {
        return c.program == count.program && c.figure == count.figure;
      });
      char line[256];
      if (ceiling == ceilings.end()) {
        std::printf("%-10s %-36s %14.*f %14s  NO CEILING\n", count.program.c_str(), count.label.c_str(),
                    count.decimals, count.value, "-");
        failures.push_back(count.program + ": " + count.label + ": no ceiling (" + count.program + " " + count.figure +
                           " in " + settings.ceilings + ")");
        continue;
      }
      ceiling->met = true;
      bool above = count.value > ceiling->limit;
      std::printf("%-10s %-36s %14.*f %14g%s\n", count.program.c_str(), count.label.c_str(), count.decimals,
                  count.value, ceiling->limit, above ? "  ABOVE" : "");
      if (above) {
        std::snprintf(line, sizeof line, "%s: %s: the count %.*f is above its ceiling %g (%s, line %d)",
                      count.program.c_str(), count.label.c_str(), count.decimals, count.value, ceiling->limit,
                      settings.ceilings.c_str(), ceiling->line);
        failures.emplace_back(line);
      }
    }
  }
  for (const Ceiling& ceiling : ceilings)
    if (!ceiling.met)
      failures.push_back(settings.ceilings + ", line " + std::to_string(ceiling.line) + ": " + ceiling.program + " " +
                         ceiling.figure + " is not a figure that was counted");
  std::printf("\n");
  if (!measured) {
    std::printf("session_bench: %s has no ceilings for %s (it has them for %s): the counts above are not checked; "
                "bench/README.md says how to add a toolchain's ceilings\n",
                settings.ceilings.c_str(), bench::toolchain().c_str(), known.c_str());
    return 77;
  }
  for (const auto& failure : failures) std::printf("session_bench: %s\n", failure.c_str());
  if (!failures.empty())
    std::printf("(bench/README.md says how to move a ceiling on purpose, and what to read first.)\n");
  return failures.empty() ? 0 : 1;
}

bool libc_debug_information_installed() {
  struct stat status;
  return stat("/usr/lib/debug/.build-id", &status) == 0 && S_ISDIR(status.st_mode);
}

Settings parse(int argc, char* argv[]) {
  Settings settings;
  settings.programs.push_back({"velmok", VELMOK_PROGRAM});
#ifdef VELMOK_PORTABLE_PROGRAM
  settings.programs.push_back({"portable", VELMOK_PORTABLE_PROGRAM});
#endif
  for (int i = 1; i < argc; ++i) {
    std::string word = argv[i];
    auto number = [&](int& target) {
      if (i + 1 >= argc || (target = std::atoi(argv[++i])) < 1) fail(word + " needs a positive number");
    };
    if (word == "--smoke") settings.smoke = true;
    else if (word == "--passes") number(settings.passes);
    else if (word == "--runs") number(settings.runs);
    else if (word == "--callgrind-passes") number(settings.callgrind_passes);
    else if (word == "--no-callgrind") settings.callgrind = false;
    else if (word == "--ceilings") {
      if (i + 1 >= argc) fail("--ceilings needs the ceilings file");
      settings.ceilings = argv[++i];
    }
    else if (auto equals = word.find('='); equals != std::string::npos && equals > 0) {
      // The figures are kept by name: a second program of a name would mix its figures with the first's.
      std::string name = word.substr(0, equals);
      bool taken = name == "minimal" || std::any_of(settings.programs.begin(), settings.programs.end(),
                                                    [&](const Program& program) { return program.name == name; });
      if (taken) fail("the name " + name + " is taken: give each program another");
      settings.programs.push_back({name, word.substr(equals + 1)});
    } else fail("unknown argument " + word);
  }
  if (settings.smoke) {
    settings.passes = settings.callgrind_passes = 3;
    settings.runs = 1;
    settings.callgrind = false;
  }
  settings.passes = std::max(settings.passes, 2);
  settings.callgrind_passes = std::max(settings.callgrind_passes, 2);
  // The counts need no long session: the programs are checked on the counted one.
  if (!settings.ceilings.empty()) settings.passes = settings.callgrind_passes;
  if (access(VELMOK_VALGRIND, X_OK) != 0) settings.callgrind = false;
  for (const auto& program : settings.programs)
    if (access(program.path.c_str(), X_OK) != 0) fail("no program " + program.path);
  return settings;
}

}  // namespace

int main(int argc, char* argv[]) {
  Settings settings = parse(argc, argv);
  Workspace work;
  std::string long_input = work.file("session"), one_pass_input = work.file("one-pass"),
              callgrind_input = work.file("callgrind-session"), error_input = work.file("error");
  write_file(long_input, session(settings.passes));
  write_file(one_pass_input, session(1));
  write_file(callgrind_input, session(settings.callgrind_passes));
  write_file(error_input, error_session);

  check_programs(settings, work, long_input);
  for (const auto& program : settings.programs) check_error_termination(program, work, error_input);
  if (!settings.ceilings.empty()) return check_ceilings(settings, work, one_pass_input, callgrind_input, error_input);

  // The minimal program first, then the velmoks; each run of the rounds
  // starts with a different one.
  std::vector<Program> all{{"minimal", VELMOK_MINIMAL_SESSION}};
  all.insert(all.end(), settings.programs.begin(), settings.programs.end());
  std::map<std::string, Figures> figures;
  for (int round = 0; round < settings.runs; ++round) {
    for (std::size_t k = 0; k < all.size(); ++k) {
      const Program& program = all[(k + static_cast<std::size_t>(round)) % all.size()];
      Figures& f = figures[program.name];
      f.long_session.add(run({program.path}, long_input));
      f.one_pass.add(run({program.path}, one_pass_input));
      if (program.name != "minimal") f.error.add(run({program.path}, error_input));
    }
  }
  if (settings.callgrind) {
    Counting counting(work);
    for (const auto& program : all) {
      Figures& f = figures[program.name];
      f.instructions_one_pass = counting.instructions(program, one_pass_input);
      f.instructions_long = counting.instructions(program, callgrind_input);
      if (program.name != "minimal") f.instructions_error = counting.instructions(program, error_input);
    }
  }

  std::vector<Column> columns;
  for (const auto& program : all) columns.push_back({program.name, &figures[program.name]});
  std::printf("\nSession benchmark: each velmok against minimal_session, which makes the same write() and read()\n"
              "calls and nothing else; input from a regular file, output to /dev/null, the screen clearing made\n"
              "free (system() does nothing).  %d passes, %d runs taking turns: medians, and medians of the\n"
              "ratios of each run to the minimal program's run of the same turn (bench/README.md says what each\n"
              "figure means, and which to trust on a shared machine).\n"
              "The C library's separate debug information (/usr/lib/debug): %s.\n",
              settings.passes, settings.runs, libc_debug_information_installed() ? "installed" : "not installed");
  bench::print_toolchain();
  if (settings.smoke) std::printf("--smoke: every step ran once and the programs agree; these figures mean nothing.\n");
  std::printf("\n");
  std::printf("%-44s", "");
  for (const auto& column : columns) std::printf("%12s", column.name.c_str());
  std::printf("\n");

  // Each run's cost per pass: its long session less its one-pass session.
  auto per_pass = [](auto Timing::*times, double passes) {
    return [=](const Figures& f) {
      std::vector<double> result;
      const auto &long_runs = f.long_session.*times, &one_pass_runs = f.one_pass.*times;
      for (std::size_t i = 0; i < long_runs.size() && i < one_pass_runs.size(); ++i)
        result.push_back((long_runs[i] - one_pass_runs[i]) / (passes - 1));
      return result;
    };
  };
  auto each = [](auto Timing::*times, Timing Figures::*timing) {
    return [=](const Figures& f) { return f.*timing.*times; };
  };
  // Each run's error termination less the one-pass session of the same turn.
  auto beyond_one_pass = [](auto Timing::*times) {
    return [=](const Figures& f) {
      std::vector<double> result;
      const auto &error_runs = f.error.*times, &one_pass_runs = f.one_pass.*times;
      for (std::size_t i = 0; i < error_runs.size() && i < one_pass_runs.size(); ++i)
        result.push_back(error_runs[i] - one_pass_runs[i]);
      return result;
    };
  };
  print_row("own cost per pass, CPU time", columns, per_pass(&Timing::cpu, settings.passes), 1e6, "µs", 2, true);
  print_row("own cost per pass, wall time", columns, per_pass(&Timing::wall, settings.passes), 1e6, "µs", 2, true);
  print_row("start-up (one-pass session), CPU", columns, each(&Timing::cpu, &Figures::one_pass), 1e3, "ms", 3, true);
  print_row("start-up (one-pass session), wall", columns, each(&Timing::wall, &Figures::one_pass), 1e3, "ms", 3, true);
  print_row("error termination, whole run, wall", columns, each(&Timing::wall, &Figures::error), 1e3, "ms", 3, false);
  print_row("error termination beyond one pass, CPU", columns, beyond_one_pass(&Timing::cpu), 1e3, "ms", 3, false);
  print_row("error termination beyond one pass, wall", columns, beyond_one_pass(&Timing::wall), 1e3, "ms", 3, false);

  if (settings.callgrind) {
    std::printf("\ncallgrind, instructions executed in user space (%d-pass and one-pass sessions):\n",
                settings.callgrind_passes);
    auto callgrind_per_pass = [&](const Figures& f) {
      if (f.instructions_long.empty() || f.instructions_one_pass.empty()) return std::vector<double>{};
      return std::vector<double>{(f.instructions_long[0] - f.instructions_one_pass[0]) / (settings.callgrind_passes - 1)};
    };
    print_row("own instructions per pass", columns, callgrind_per_pass, 1, "", 0, true);
    print_row("start-up (one-pass session)", columns, [](const Figures& f) { return f.instructions_one_pass; }, 1, "",
              0, true);
    print_row("error termination, whole run", columns, [](const Figures& f) { return f.instructions_error; }, 1, "", 0,
              false);
    print_row("error termination beyond one pass", columns,
              [](const Figures& f) {
                if (f.instructions_error.empty() || f.instructions_one_pass.empty()) return std::vector<double>{};
                return std::vector<double>{f.instructions_error[0] - f.instructions_one_pass[0]};
              },
              1, "", 0, false);
  }
  std::printf("\nLimits: own cost per pass at most 1.05 times the minimal program's (CPU, ratio above); start-up at\n"
              "most 1.00 times for velmok-portable (\"portable\"); error termination at most 1 ms beyond a one-pass\n"
              "session.\n");
  return 0;
}
