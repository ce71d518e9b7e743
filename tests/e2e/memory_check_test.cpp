// The real velmok under valgrind: whole sessions, an error termination and
// an out-of-memory report run without a memory error or a definite leak.
// valgrind checks the memory of the dynamically linked velmok: it takes
// over the C library's allocator, which a static program carries inside.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/run_program.hpp"

namespace {

using testing_support::ProgramRun;
using testing_support::RunSetup;

ProgramRun run(const std::string& input, bool under_valgrind, std::vector<std::string> environment = {}) {
  RunSetup setup;
  setup.input = input;
  setup.path_prefix = VELMOK_STUB_DIR;
  setup.environment = std::move(environment);
  setup.environment.push_back("LC_ALL=C");
  setup.deadline_seconds = 120;
  std::vector<std::string> command = {VELMOK_DYNAMIC_PROGRAM};
  if (under_valgrind)
    command = {VALGRIND, "-q", "--error-exitcode=99", "--leak-check=full", "--errors-for-leak-kinds=definite",
               "--trace-children=no", VELMOK_DYNAMIC_PROGRAM};
  return testing_support::run_program(command, setup);
}

struct Session {
  std::string name;
  std::string input;
  int exit_code;
  friend void PrintTo(const Session& s, std::ostream* os) { *os << s.name; }
};

class UnderValgrind : public testing::TestWithParam<Session> {};

TEST_P(UnderValgrind, SameOutputNoMemoryError) {
  const Session& s = GetParam();
  ProgramRun plain = run(s.input, false);
  ProgramRun checked = run(s.input, true);
  ASSERT_FALSE(checked.timed_out);
  EXPECT_EQ(checked.exit_code, s.exit_code) << checked.err;
  EXPECT_EQ(checked.out, plain.out);
}

const Session under_valgrind_cases[] = {
    Session{"both_directions", "1\n3\n4\ny\nabc\n0\n2\n100\n-50\n" + std::string(400, 'n') + "\n", 0},
    Session{"refused_value", "1\nabc\n", 2}, Session{"end_at_the_menu", "", 2},
    Session{"end_at_the_answer", "2\n1,5\n1234567890123\n", 2}};

INSTANTIATE_TEST_SUITE_P(
    Sessions, UnderValgrind,
    testing::ValuesIn(under_valgrind_cases),
    [](const testing::TestParamInfo<Session>& info) { return info.param.name; });

}  // namespace
