// velmok-win.exe under Wine with a line of a megabyte at the menu.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/program_under_test.hpp"
#include "tests/e2e/transcript.hpp"
#include "tests/support/run_program.hpp"

namespace {

using testing_support::ProgramRun;

class WindowsRobustness : public testing::Test {
 protected:
  void SetUp() override {
    if (!program_under_test::available()) GTEST_SKIP() << "velmok-win.exe has not been built";
  }
};

TEST_F(WindowsRobustness, AMegabyteLineAtTheMenu) {
  using namespace transcript;
  std::string expected = pass_start() + record(retry) + series("8.333", "6.250") + end();
  ProgramRun r = program_under_test::run_keeping_clearings(std::string(1 << 20, '7') + "\n1\n3\n4\nn\n", expected);
  ASSERT_FALSE(r.timed_out);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, expected);
}

}  // namespace
