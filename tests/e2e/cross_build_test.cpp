// The same typed input gives the same bytes from velmok of this machine and
// from the program of another build, velmok-win.exe (record ends and the
// clearing marker aside) or an ARM program under qemu: long generated
// sessions of many conversions each, with values written in every notation
// that the value field takes, and sessions that end on a refused value.
// Every result is binary32 arithmetic and a correctly rounded conversion,
// so every build must give the same digits.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/e2e/program_under_test.hpp"
#include "tests/support/run_program.hpp"

namespace {

using testing_support::ProgramRun;
using testing_support::RunSetup;

class CrossBuild : public testing::Test {
 protected:
  void SetUp() override {
    if (!program_under_test::available()) GTEST_SKIP() << "the program of the other build has not been built";
  }
};

// Windows output in Linux terms: LF record ends, the Linux clearing marker.
std::string as_linux(const std::string& windows) {
  std::string text;
  for (std::size_t at = 0; at < windows.size();) {
    if (windows.compare(at, 2, "\r\n") == 0) {
      text += '\n';
      at += 2;
    } else if (windows.compare(at, 5, "<cls>") == 0) {
      text += "<CLEAR>";
      at += 5;
    } else {
      text += windows[at++];
    }
  }
  return text;
}

int occurrences(const std::string& text, const std::string& part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

class SessionWriter {
 public:
  explicit SessionWriter(unsigned seed) : random_(seed) {}

  // A value that the entry test accepts: at least 1e-4 in magnitude, in one
  // of the notations of the value field, 12 bytes or a digit string that the
  // field cuts to 12.
  std::string accepted_value(bool may_be_negative) {
    std::string sign = may_be_negative && pick(3) == 0 ? "-" : "";
    switch (pick(9)) {
      case 0: return sign + digits(1 + pick(6));                                   // 4711
      case 1: return sign + digits(1 + pick(4)) + "." + digits(pick(5));             // 12.345
      case 2: return sign + digits(1 + pick(3)) + "," + digits(1 + pick(4));         // 3,25
      case 3: return sign + lead() + "." + digits(pick(3)) + exponent(pick(30) - 4);
      case 4: return sign + lead() + digits(pick(2)) + (pick(2) ? "+" : "-") + std::to_string(pick(4));  // 15+2
      case 5: return digits(13 + pick(8));                                           // cut to 12 digits
      case 6: return "  " + sign + lead() + "." + digits(2);                         // leading blanks
      case 7: return pick(2) ? "2*" + sign + lead() + ".5" : sign + lead() + " 7";  // repeat count, second value
      default: {
        static const char* special[] = {"inf", "Infinity", "1e39", "nan", "3.4028235e38", "0.00001", "99999999999"};
        return sign + special[pick(7)];
      }
    }
  }

  // A value that the entry test refuses.  (A lone comma is no null value
  // here: the field turns it into a point.)
  std::string refused_value() {
    static const char* refused[] = {"0", "0.0000099", "-0", "/", ";", "1e-46", "0,000001"};
    return refused[pick(7)];
  }

  std::string session(int passes) {
    std::string input;
    for (int pass = 0; pass < passes; ++pass) {
      // Menu answers that bring the menu back or draw the retry message.
      static const char* menu_noise[] = {"0", "3", "-1", "abc", "1.5", "\n", "99999999999", ",", "  7"};
      for (int n = pick(3); n > 0; --n) input += std::string(menu_noise[pick(9)]) + "\n";
      bool series = pick(2) == 0;
      input += series ? "1\n" : "2\n";
      // Refused pairs first: both prompts come back.
      for (int n = pick(3); n > 0; --n) {
        bool active_refused = pick(2) == 0;
        input += (active_refused ? refused_value() : accepted_value(false)) + "\n";
        input += (active_refused ? accepted_value(true) : refused_value()) + "\n";
      }
      input += accepted_value(false) + "\n" + accepted_value(true) + "\n";
      static const char* yes[] = {"y", "Y", "н", "Н", "  y", "'y'", "y n"};
      input += pass + 1 < passes ? std::string(yes[pick(7)]) + "\n" : "n\n";
    }
    return input;
  }

  // A session that ends at a value that the scanner refuses.
  std::string failing_session() {
    static const char* bad[] = {"abc", "1.2.3", "+", "1e", ".", "+.", "0*3", "nan(", "infin", "1x", "\xD0\xB4", "",
                                "e5", ".e5", "-", "300000000*1"};
    return std::string(pick(2) ? "1\n" : "2\n") + accepted_value(false) + "\n" + bad[pick(16)] + "\n";
  }

 private:
  int pick(int n) { return static_cast<int>(random_() % static_cast<unsigned>(n)); }
  std::string lead() { return std::string(1, static_cast<char>('1' + pick(9))); }
  std::string digits(int n) {
    std::string text = lead();
    for (int i = 1; i < n; ++i) text += static_cast<char>('0' + pick(10));
    return text;
  }
  // An exponent in any of its letters, its sign written or not when positive.
  std::string exponent(int value) {
    static const char* letters[] = {"e", "E", "d", "D", "q", "Q"};
    std::string sign = value < 0 ? "-" : pick(2) ? "+" : "";
    return letters[pick(6)] + sign + std::to_string(value < 0 ? -value : value);
  }
  std::mt19937 random_;
};

ProgramRun run_linux(const std::string& input) {
  RunSetup setup;
  setup.input = input;
  setup.path_prefix = VELMOK_STUB_DIR;
  return testing_support::run_program({VELMOK_NATIVE_PROGRAM}, setup);
}

#ifdef VELMOK_EXPECT_WINDOWS
// The Windows program's run of a session whose Linux output is `expected`;
// made again when it only lost clearings under Wine.
ProgramRun run_other_build(const std::string& input, const std::string& expected) {
  RunSetup setup;
  setup.input = program_under_test::typed(input);
  setup.deadline_seconds = 120;
  ProgramRun run = program_under_test::run_under_wine(program_under_test::command(), setup);
  for (int attempt = 1; attempt < 3 && program_under_test::only_clearings_lost(as_linux(run.out), expected, "<CLEAR>");
       ++attempt)
    run = program_under_test::run_under_wine(program_under_test::command(), setup);
  return run;
}
#else
// The emulated program's run of the session.
ProgramRun run_other_build(const std::string& input, const std::string&) {
  RunSetup setup;
  setup.deadline_seconds = 120;
  return program_under_test::run(input, setup);
}
#endif

// Each pass starts the command interpreter a few times, which is what
// costs time under Wine: the digits of the conversions themselves are
// compared value by value by the reference tests of both builds.
TEST_F(CrossBuild, LongSessionsGiveTheSameBytes) {
  constexpr int passes = 40;
  for (unsigned seed = 1; seed <= 8; ++seed) {
    SessionWriter writer(seed);
    std::string input = writer.session(passes);
    ProgramRun linux_run = run_linux(input);
    ProgramRun other_run = run_other_build(input, linux_run.out);
    ASSERT_EQ(linux_run.exit_code, 0) << "seed " << seed << "\n" << linux_run.err;
    // Every pass reached its results: no value ended the session early.
    EXPECT_EQ(occurrences(linux_run.out, "Результат преобразования:"), passes) << "seed " << seed;
    EXPECT_EQ(other_run.exit_code, 0) << "seed " << seed << "\n" << other_run.err;
    EXPECT_EQ(as_linux(other_run.out), linux_run.out) << "seed " << seed;
#ifdef VELMOK_EXPECT_WINDOWS
    EXPECT_EQ(occurrences(other_run.out, "\r\n"), occurrences(other_run.out, "\n")) << "record ends are CR LF";
#endif
  }
}

TEST_F(CrossBuild, SessionsEndingOnARefusedValueFailAlike) {
  SessionWriter writer(2026);
  for (int i = 0; i < 24; ++i) {
    std::string input = writer.failing_session();
    ProgramRun linux_run = run_linux(input);
    ProgramRun other_run = run_other_build(input, linux_run.out);
    EXPECT_EQ(linux_run.exit_code, 2) << testing::PrintToString(input);
    EXPECT_EQ(other_run.exit_code, 2) << testing::PrintToString(input);
    EXPECT_EQ(as_linux(other_run.out), linux_run.out) << testing::PrintToString(input);
    // The locus and message lines; the traces differ between the builds.
    auto first_lines = [](const std::string& err) {
      std::vector<std::string> lines = testing_support::lines_of(err);
      lines.resize(2);
      return lines;
    };
    EXPECT_EQ(first_lines(other_run.err), first_lines(linux_run.err)) << testing::PrintToString(input);
  }
}

}  // namespace
