// The real velmok with lines of a megabyte and more at every prompt, and
// long runs whose memory must stay flat.  The long runs, which take the
// clearing command out with a preloaded library, run the dynamically
// linked velmok.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/program_under_test.hpp"
#include "tests/e2e/transcript.hpp"
#include "tests/support/files.hpp"
#include "tests/support/run_program.hpp"

namespace {

using namespace transcript;
using testing_support::ProgramRun;
using testing_support::RunSetup;

const std::string session = "1\n3\n4\nn\n";
const std::string session_output = pass_start() + series("8.333", "6.250") + end();

ProgramRun run(const std::string& input, RunSetup setup = {}) {
  setup.environment.push_back("LC_ALL=C");
  return program_under_test::run(input, setup);
}

// The clearing command is not run: system() does nothing.  (The
// sanitizers' run time accepts a library loaded before it only when told.)
void no_clearing_command(RunSetup& setup) {
  setup.environment.push_back("LD_PRELOAD=" VELMOK_NO_CLEARING_SHIM);
  setup.environment.push_back("ASAN_OPTIONS=verify_asan_link_order=0");
}

// ---- Long lines at every prompt ------------------------------------------------

struct LongLine {
  std::string name;
  std::string input;
  std::string out;
  int exit_code = 0;
  friend void PrintTo(const LongLine& l, std::ostream* os) { *os << l.name; }
};

class LongLines : public testing::TestWithParam<LongLine> {};

TEST_P(LongLines, AMegabyteLineIsReadLikeAShortOne) {
  if (!program_under_test::available()) GTEST_SKIP() << "the program under test has not been built";
  const LongLine& l = GetParam();
  ProgramRun r = run(l.input);
  ASSERT_FALSE(r.timed_out);
  EXPECT_EQ(r.exit_code, l.exit_code) << r.err;
  EXPECT_EQ(r.out, l.out);
}

std::string megabyte_of(char c) { return std::string(1 << 20, c); }

INSTANTIATE_TEST_SUITE_P(
    Robustness, LongLines,
    testing::Values(
        // Digits overflow the integer, letters are no integer: the retry message, then the next line.
        LongLine{"menu_digits", megabyte_of('7') + "\n" + session,
                 pass_start() + record(retry) + series("8.333", "6.250") + end()},
        LongLine{"menu_letters", megabyte_of('x') + "\n" + session,
                 pass_start() + record(retry) + series("8.333", "6.250") + end()},
        // Only the first 12 bytes of a value line count: "3" and blanks, "4" and TABs.
        LongLine{"value_prompts", "1\n3" + megabyte_of(' ') + "\n4" + megabyte_of('\t') + "\nn\n", session_output},
        // A value line of a megabyte of digits is cut to 12 of them.
        LongLine{"value_prompt_digits", "2\n" + megabyte_of('1') + "\n1\nn\n",
                 pass_start() + parallel("0.000", "1.000") + end()},
        // The answer keeps its first three bytes: "nnn" ends the dialogue; "'y" and a
        // megabyte of blanks, the quote going on over the line ends to the end of
        // the input, is "y  ": a new pass, which meets the end of input at the menu.
        LongLine{"answer", "1\n3\n4\n" + megabyte_of('n') + "\n", session_output},
        LongLine{"answer_in_an_open_quote", "1\n3\n4\n'y" + megabyte_of(' ') + "\n" + megabyte_of('\n'),
                 pass_start() + series("8.333", "6.250") + pass_start(),
                 2}),
    [](const testing::TestParamInfo<LongLine>& info) { return info.param.name; });

// ---- Peak memory -----------------------------------------------------------------

// Runs the dynamically linked velmok, without the clearing command, through
// the launcher that measures its peak resident memory.
struct Measured {
  ProgramRun run;
  long peak_kib = 0;
};

Measured measured(const std::string& input) {
  std::string report = testing_support::temporary_path();
  RunSetup setup;
  setup.input = input;
  setup.input_from_file = true;
  no_clearing_command(setup);
  setup.environment.push_back("LC_ALL=C");
  setup.deadline_seconds = 600;
  Measured m;
  m.run = testing_support::run_program({VELMOK_PEAK_MEMORY, report, VELMOK_DYNAMIC_PROGRAM}, setup);
  m.peak_kib = testing_support::take_number(report);
  return m;
}

// Nothing of a line is kept beyond the bytes its value needs: a 100 MB
// line costs no more than a short one.
TEST(PeakMemory, AHundredMegabyteLineAtTheMenuAndAtTheAnswer) {
  if (program_under_test::emulated) GTEST_SKIP() << "the emulator's memory would be measured, with the program's";
  const std::string hundred_megabytes(100 << 20, '7');
  Measured ordinary = measured(session);
  Measured menu = measured(hundred_megabytes + "\n" + session);
  Measured answer = measured("1\n3\n4\n'" + hundred_megabytes + "'\n");
  ASSERT_EQ(ordinary.run.exit_code, 0);
  ASSERT_GT(ordinary.peak_kib, 0);
  EXPECT_EQ(menu.run.exit_code, 0) << menu.run.err;
  EXPECT_EQ(answer.run.exit_code, 0) << answer.run.err;
  EXPECT_EQ(answer.run.out, without_clearing(session_output));
  EXPECT_LT(menu.peak_kib - ordinary.peak_kib, 4096) << "KiB; an ordinary session takes " << ordinary.peak_kib;
  EXPECT_LT(answer.peak_kib - ordinary.peak_kib, 4096) << "KiB; an ordinary session takes " << ordinary.peak_kib;
  RecordProperty("ordinary_peak_kib", std::to_string(ordinary.peak_kib));
  RecordProperty("menu_line_peak_kib", std::to_string(menu.peak_kib));
  RecordProperty("answer_line_peak_kib", std::to_string(answer.peak_kib));
}

// Ten thousand passes take the memory of ten.
TEST(PeakMemory, StaysFlatOverTenThousandPasses) {
  if (program_under_test::emulated) GTEST_SKIP() << "the emulator's memory would be measured, with the program's";
  auto passes = [](int count) {
    std::string input;
    for (int i = 1; i < count; ++i) input += i % 2 ? "1\n3\n4\ny\n" : "2\n100\n-50\nн\n";
    return input + session;
  };
  Measured ten = measured(passes(10));
  Measured many = measured(passes(10000));
  ASSERT_EQ(ten.run.exit_code, 0);
  ASSERT_EQ(many.run.exit_code, 0) << many.run.err;
  EXPECT_LT(many.peak_kib - ten.peak_kib, VELMOK_FLAT_MEMORY_KIB) << "KiB; ten passes take " << ten.peak_kib;
  RecordProperty("ten_passes_peak_kib", std::to_string(ten.peak_kib));
  RecordProperty("ten_thousand_passes_peak_kib", std::to_string(many.peak_kib));
}

}  // namespace
