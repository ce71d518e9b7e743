// velmok-win.exe under Wine where its surroundings go wrong: standard
// output on a full device (Wine hands the Windows program the failure of
// the Linux descriptor), and a line of a megabyte at the menu.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/program_under_test.hpp"
#include "tests/e2e/transcript.hpp"
#include "tests/support/run_program.hpp"

namespace {

using testing_support::ProgramRun;
using testing_support::RunSetup;

class WindowsRobustness : public testing::Test {
 protected:
  void SetUp() override {
    if (!program_under_test::available()) GTEST_SKIP() << "velmok-win.exe has not been built";
  }
};

TEST_F(WindowsRobustness, LostOutputEndsWithTheReportAndStatus1) {
  RunSetup setup;
  setup.output_device = "/dev/full";
  ProgramRun r = program_under_test::run("1\n3\n4\nn\n", setup);
  ASSERT_FALSE(r.timed_out);
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, "Operating system error: No space left on device\nCannot write to standard output\n");
}

TEST_F(WindowsRobustness, AMegabyteLineAtTheMenu) {
  using namespace transcript;
  std::string expected = pass_start() + record(retry) + series("8.333", "6.250") + end();
  ProgramRun r = program_under_test::run_keeping_clearings(std::string(1 << 20, '7') + "\n1\n3\n4\nn\n", expected);
  ASSERT_FALSE(r.timed_out);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, expected);
}

}  // namespace
