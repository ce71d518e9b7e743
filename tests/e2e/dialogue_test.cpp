// End-to-end runs of the real velmok: the dialogue on standard output, the
// first lines of standard error and the exit status, for whole sessions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/program_under_test.hpp"
#include "tests/e2e/transcript.hpp"
#include "tests/support/run_program.hpp"

namespace {

using namespace transcript;
using testing_support::ProgramRun;
using testing_support::RunSetup;

// The setup is taken by value, so a caller can reuse its own copy for a second run. Two of its
// fields are overwritten on the way: run() sets `input` from the first argument, in the line ends
// of the target system, and `path_prefix` to the directory of the stubs. A test that needs its own
// value for either has to start the program another way.
ProgramRun run_velmok(const std::string& input, RunSetup setup = {}) {
  return program_under_test::run(input, std::move(setup));
}

// One row of the table: what is typed and what must come back. The output is compared byte for
// byte, clearing markers included. The defaults describe a session that ends normally, so such a
// row stops after `output`, while a fatal one adds the status and the report.
struct Session {
  std::string name;
  std::string input;
  std::string output;
  int exit_code = 0;
  std::vector<std::string> error_lines = {};  // the first lines of standard error
  // GoogleTest finds this by argument-dependent lookup and prints the row's name in place of its
  // raw bytes.
  friend void PrintTo(const Session& s, std::ostream* os) { *os << s.name; }
};

// Skips when the program under test (velmok-win.exe) has not been built.
class ProgramTest : public testing::Test {
 protected:
  void SetUp() override {
    // GTEST_SKIP in SetUp keeps the test body from running, and the parameterized suite below
    // inherits this.
    if (!program_under_test::available()) GTEST_SKIP() << "the program under test has not been built";
  }
};

// WithParamInterface adds the parameter alone. TestWithParam would bring in testing::Test a second
// time, beside the one from ProgramTest.
class Dialogue : public ProgramTest, public testing::WithParamInterface<Session> {};

void expect_session(const Session& s, const ProgramRun& run) {
  // The assertion leaves this function at once, so a run that was cut off is not also reported as
  // wrong output.
  ASSERT_FALSE(run.timed_out);
  EXPECT_TRUE(run.exited) << "signal " << run.signal;
  EXPECT_EQ(run.exit_code, s.exit_code);
  EXPECT_EQ(run.out, s.output);
  std::vector<std::string> lines = testing_support::lines_of(run.err);
  // What follows the expected lines on standard error is dropped before comparing. A report
  // shorter than expected is left as it is and fails the comparison below.
  if (lines.size() > s.error_lines.size()) lines.resize(s.error_lines.size());
  EXPECT_EQ(lines, s.error_lines) << run.err;
  // With no expected lines, the resize above has emptied `lines`, and the comparison holds
  // whatever was written. This check is what demands a silent standard error.
  if (s.error_lines.empty()) {
    EXPECT_EQ(run.err, "");
  }
}

// The expected output is handed over before the run because it decides on repeats: a run that
// merely lost clearing markers is made again, up to three runs. Any other difference comes back
// unchanged for expect_session to report.
ProgramRun run_session(const Session& s, const RunSetup& setup) {
  return program_under_test::run_keeping_clearings(s.input, s.output, setup);
}

TEST_P(Dialogue, ThroughAPipe) { expect_session(GetParam(), run_session(GetParam(), {})); }

// The same rows with the same expectations, so neither the output nor the report may depend on
// whether the descriptors are pipes or files.
TEST_P(Dialogue, ThroughRegularFiles) {
  RunSetup setup;
  setup.input_from_file = true;
  setup.output_to_file = true;
  expect_session(GetParam(), run_session(GetParam(), setup));
}

// The rows build on these strings, so they must stay above the table: objects at namespace scope
// in one file are initialized in order of definition.
const std::string locus13 = "At line 13 of file velmok (unit = 5, file = 'stdin')\n";
const std::string locus16 = "At line 16 of file velmok\n";
const std::string locus25 = "At line 25 of file velmok (unit = 5, file = 'stdin')\n";
const std::string locus108 = "At line 108 of file velmok (unit = 5, file = 'stdin')\n";
const std::string end_of_file = "Fortran runtime error: End of file\n";
const std::string after_end =
    "Fortran runtime error: Sequential READ or WRITE not allowed after EOF marker, possibly use REWIND or BACKSPACE\n";


// Expected figures can be worked out by hand. For series 3 and 4 the sum of squares is 25, giving
// 25/3 = 8.333 and 25/4 = 6.250. For parallel 100 and 50 it is 12500, giving 100*2500/12500 =
// 20.000 and 50*10000/12500 = 40.000. Series 0.0001 and 10000 gives about 1e12, too wide for 15
// columns, hence the asterisks. In `decimal_comma`, "2,0,7" counts as 2.0: 6.25/1.5 = 4.167 and
// 6.25/2 = 3.125. In `refused_parts` four pairs are refused before 3 and 4 pass, so the prompts
// appear five times but the hint once.
const Session dialogue_cases[] = {
    // Both directions, with the worked examples.
    Session{"series_3_4", "1\n3\n4\nn\n", pass_start() + series("8.333", "6.250") + end()},
    Session{"series_3_minus_4", "1\n3\n-4\nn\n", pass_start() + series("8.333", "-6.250") + end()},
    Session{"series_50_100", "1\n50\n100\nn\n", pass_start() + series("250.000", "125.000") + end()},
    Session{"series_half_and_threshold", "1\n0.5\n0.00001\nn\n", pass_start() + series("0.500", "25000.000") + end()},
    Session{"series_too_wide", "1\n0.0001\n10000\nn\n",
            pass_start() + hint_lines() + series_prompts() + results(std::string(15, '*'), field("10000.000")) + end()},
    Session{"series_nan_passes_the_entry_test", "1\nnan\n1\nn\n",
            pass_start() + hint_lines() + series_prompts() + results(field("NaN"), field("NaN")) + end()},
    Session{"parallel_100_50", "2\n100\n50\nn\n", pass_start() + parallel("20.000", "40.000") + end()},
    Session{"parallel_100_minus_50", "2\n100\n-50\nn\n", pass_start() + parallel("20.000", "-40.000") + end()},
    // Repeating with each yes-answer, ending with other answers.
    Session{"repeat_with_each_yes", "1\n3\n4\ny\n1\n3\n4\nY\n2\n100\n50\nн\n2\n100\n50\nН\n1\n3\n4\nn\n",
            pass_start() + series("8.333", "6.250") + pass_start() + series("8.333", "6.250") + pass_start() +
                parallel("20.000", "40.000") + pass_start() + parallel("20.000", "40.000") + pass_start() +
                series("8.333", "6.250") + end()},
    Session{"yes_is_not_yes", "1\n3\n4\nyes\n", pass_start() + series("8.333", "6.250") + end()},
    Session{"latin_h_is_not_cyrillic", "1\n3\n4\nH\n", pass_start() + series("8.333", "6.250") + end()},
    Session{"capital_n_ends", "1\n3\n4\nN\n", pass_start() + series("8.333", "6.250") + end()},
    Session{"blanks_before_y", "1\n3\n4\n   y\n1\n3\n4\nn\n",
            pass_start() + series("8.333", "6.250") + pass_start() + series("8.333", "6.250") + end()},
    Session{"null_first_answer_ends", "1\n3\n4\n,\n", pass_start() + series("8.333", "6.250") + end()},
    Session{"null_later_answer_keeps_yes", "1\n3\n4\ny\n1\n3\n4\n,\n1\n3\n4\nn\n",
            pass_start() + series("8.333", "6.250") + pass_start() + series("8.333", "6.250") + pass_start() +
                series("8.333", "6.250") + end()},
    Session{"empty_lines_before_the_answer", "1\n3\n4\n\n\nn\n", pass_start() + series("8.333", "6.250") + end()},
    // The menu: retries, and numbers other than 1 or 2.
    Session{"menu_letters_retry", "abc\n1.5\n99999999999\n1\n3\n4\nn\n",
            pass_start() + record(retry) + record(retry) + record(retry) + series("8.333", "6.250") + end()},
    Session{"menu_other_numbers_show_the_menu_again", "0\n3\n-1\n2\n100\n50\nn\n",
            pass_start() + menu() + menu() + menu() + parallel("20.000", "40.000") + end()},
    Session{"menu_zero_repeat_then_rest_of_line", "0*1\n3\n4\nn\n",
            pass_start() + record(retry) + series("8.333", "6.250") + end()},
    Session{"menu_empty_lines_and_blanks", "\n\n   2 7\n100\n50\nn\n", pass_start() + parallel("20.000", "40.000") + end()},
    Session{"menu_null_value_shows_the_menu_again", ",\n1\n3\n4\nn\n",
            pass_start() + menu() + series("8.333", "6.250") + end()},
    // Refused values bring both prompts back.
    Session{"refused_parts", "1\n0\n4\n-3\n4\n3\n0\n3\n0.0000099\n3\n4\nn\n",
            pass_start() + hint_lines() + series_prompts() + series_prompts() + series_prompts() +
                series_prompts() + series_prompts() + results(field("8.333"), field("6.250")) + end()},
    Session{"null_value_is_refused", "1\n/\n4\n3\n4\nn\n",
            pass_start() + hint_lines() + series_prompts() + series_prompts() +
                results(field("8.333"), field("6.250")) + end()},
    // The decimal comma and the 12-byte field.
    Session{"decimal_comma", "1\n1,5\n2,0,7\nn\n", pass_start() + series("4.167", "3.125") + end()},
    Session{"decimal_comma_and_exponent", "1\n3\n0,4e1\nn\n", pass_start() + series("8.333", "6.250") + end()},
    Session{"field_cut_to_12_bytes", "2\n1234567890123\n1\nn\n",
            pass_start() + parallel("0.000", "1.000") + end()},
    // Fatal value lines and the end of input (exit status 2).
    Session{"empty_value_line", "1\n\n", pass_start() + hint_lines() + series_active, 2, {locus16, end_of_file}},
    Session{"letters_as_value", "1\nabc\n", pass_start() + hint_lines() + series_active, 2,
            {locus16, "Fortran runtime error: Bad real number in item 1 of list input\n"}},
    Session{"zero_repeat_as_value", "1\n3\n0*3\n", pass_start() + hint_lines() + series_active + series_reactive, 2,
            {locus16, "Fortran runtime error: Zero repeat count in item 1 of list input\n"}},
    Session{"point_alone_as_value", "2\n.\n", pass_start() + hint_lines() + parallel_active, 2,
            {locus16, "Fortran runtime error: Error during floating point read\n"}},
    Session{"end_at_line_13", "1\n", pass_start() + hint_lines() + series_active, 2, {locus13, end_of_file}},
    Session{"end_at_line_13_second_prompt", "1\n3\n", pass_start() + hint_lines() + series_active + series_reactive,
            2, {locus13, end_of_file}},
    Session{"end_at_line_108", "1\n3\n4\n", pass_start() + series("8.333", "6.250"), 2, {locus108, end_of_file}},
    Session{"bad_answer_quote", "1\n3\n4\n'y'x\n", pass_start() + series("8.333", "6.250"), 2,
            {locus108, "Fortran runtime error: Invalid string input in item 1\n"}},
    Session{"end_at_the_menu", "", pass_start(), 2, {locus25, end_of_file}},
    Session{"end_at_the_menu_after_a_retry", "abc\n", pass_start() + record(retry), 2, {locus25, end_of_file}},
    Session{"end_at_the_second_menu", "1\n3\n4\ny\n", pass_start() + series("8.333", "6.250") + pass_start(), 2,
            {locus25, end_of_file}}};

// Without a name generator the tests are numbered by position in the table, so a row inserted in
// the middle renumbers those after it. A filter that picks a test by number then selects another
// session.
INSTANTIATE_TEST_SUITE_P(
    Sessions, Dialogue,
    testing::ValuesIn(dialogue_cases));

// The same session is run with and without arguments, and the two outputs are compared with each
// other instead of with a transcript.
TEST_F(ProgramTest, ArgumentsAreIgnored) {
  RunSetup setup;
  setup.arguments = {"a", "b", "c"};
  ProgramRun with = run_velmok("1\n3\n4\nn\n", setup);
  ProgramRun without = run_velmok("1\n3\n4\nn\n");
  EXPECT_EQ(with.out, without.out);
  EXPECT_EQ(with.exit_code, 0);
}

// The clearing command's result is dropped: the dialogue goes on without it.
TEST_F(ProgramTest, AFailingClearingCommandIsIgnored) {
#ifdef VELMOK_EXPECT_WASM
  // The skip returns from the test body, so in that build the code below is compiled but not run.
  GTEST_SKIP() << "the WebAssembly program runs no command to clear the screen";
#endif
  RunSetup setup;
  // The program is started here without program_under_test::run(), which would put the stub
  // directory back in front of PATH. The conversion of line ends that run() does must therefore be
  // made by hand.
  setup.input = program_under_test::typed("1\n3\n4\nn\n");
#ifdef VELMOK_EXPECT_WINDOWS
  // The interpreter's path is passed on unconverted, unlike the program's, so it has to be written
  // in Windows form already.
  ProgramRun run = program_under_test::run_under_wine(program_under_test::command("Z:\\nonexistent\\cmd.exe"), setup);
#else
  setup.environment = {"PATH=/nonexistent"};
  ProgramRun run = testing_support::run_program(program_under_test::command(), setup);
#endif
  EXPECT_EQ(run.exit_code, 0);
  std::string expected = pass_start() + series("8.333", "6.250") + end();
  // The markers come from the stub, which did not run. The expected session is therefore compared
  // with its markers removed, and the rest must still match exactly.
  EXPECT_EQ(run.out, without_clearing(expected));
}

#ifdef VELMOK_EXPECT_WINDOWS
// The real cls of the command interpreter clears a console; into a pipe it
// writes nothing, and the dialogue is otherwise the same.
TEST_F(ProgramTest, TheRealClsRuns) {
  RunSetup setup;
  setup.input = program_under_test::typed("2\n100\n50\nn\n");
  // The real interpreter takes the stub's place as an argument of the launcher. run_under_wine
  // still repeats a run in which Wine's own loader failed.
  ProgramRun run = program_under_test::run_under_wine(program_under_test::command(program_under_test::real_interpreter), setup);
  EXPECT_EQ(run.exit_code, 0);
  std::string expected = pass_start() + parallel("20.000", "40.000") + end();
  // No stub means no markers here either, so any byte that the real cls wrote into the pipe would
  // fail this comparison.
  EXPECT_EQ(run.out, without_clearing(expected));
}
#endif

}  // namespace
