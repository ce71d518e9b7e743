// Pieces of the run-time support that whole runs of the program cannot
// reach: diagnostic lines at their limits, which function names belong to
// the run time, and the allocation failure that only a huge array can meet.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "runtime/alloc.hpp"
#include "runtime/diagnostic_line.hpp"
#include "runtime/stack_trace.hpp"
#include "tests/support/console_redirect.hpp"
#include "tests/support/syscall_log.hpp"

namespace {

using testing_support::ConsoleRedirect;
using testing_support::Endpoint;

TEST(DiagnosticLine, OneWriteOfAtMost511Bytes) {
  ConsoleRedirect console({}, Endpoint::pipe, Endpoint::pipe, Endpoint::pipe);
  testing_support::start_syscall_log();
  rt::detail::DiagnosticLine().text("a").text(std::string(600, 'x')).text("tail").write();
  rt::detail::DiagnosticLine().text("n=").decimal(INT64_MIN).text(" ").decimal(0).text(" ").decimal(-7).text("\n").write();
  rt::detail::DiagnosticLine().text("0x").hex(0).text(" 0x").hex(0x7ffe1234abcdULL).text(" 0x").hex(UINTPTR_MAX).write();
  auto writes = testing_support::write_sizes(testing_support::stop_syscall_log(), 2);
  std::string written = console.error_output();
  EXPECT_EQ(writes.size(), 3u);
  EXPECT_EQ(written, "a" + std::string(510, 'x') + "n=-9223372036854775808 0 -7\n0x0 0x7ffe1234abcd 0xffffffffffffffff");
}

struct NameCase {
  const char* name;
  bool runtime;
  friend void PrintTo(const NameCase& c, std::ostream* os) { *os << '"' << c.name << '"'; }
};

class RuntimeFunctionName : public testing::TestWithParam<NameCase> {};

TEST_P(RuntimeFunctionName, IsLeftOutOfTraces) { EXPECT_EQ(rt::detail::is_runtime_function(GetParam().name), GetParam().runtime); }

const NameCase runtime_function_name_cases[] = {
    NameCase{"_ZN2rt8st_writeERNS_14StatementBlockE", true},
    NameCase{"_ZN2rt6detail20fatal_signal_handlerEi", true},
    NameCase{"_ZNK2rt14DiagnosticLine5writeEv", true},
    NameCase{"_ZZN2rt6detail4walkEvENKUlvE_clEv", true},  // a lambda inside the run time
    NameCase{"_ZN2rt12_GLOBAL__N_120fatal_signal_handlerEi", true},  // internal linkage
    NameCase{"__ZN2rt4exitEv", true}, NameCase{"_ZN2rt6detail9next_itemERNS_14StatementBlockE.part.0", true},
    NameCase{"_ZN7console8st_writeERNS_14StatementBlockE", true},
    NameCase{"_ZN7console6detail9next_itemERNS_14StatementBlockE.part.0", true},
    NameCase{"_ZN7console12_GLOBAL__N_14emitERNS_4UnitEPKcm", true},  // internal linkage
    NameCase{"_ZNK7console8RealText7convertERf", true},
    NameCase{"_ZN8consoles3fooEv", false}, NameCase{"_ZN6consol3fooEv", false},
    NameCase{"chislo", false}, NameCase{"chislointeger", false}, NameCase{"velmok", false},
    NameCase{"main", false}, NameCase{"clear_screen", false}, NameCase{"__libc_start_main", false},
    NameCase{"_ZN3rtx3fooEv", false}, NameCase{"_ZN2r13fooEv", false},
    NameCase{"_ZNSt6vectorIiSaIiEE9push_backERKi", false}, NameCase{"rt", false}, NameCase{"", false}};

INSTANTIATE_TEST_SUITE_P(
    Names, RuntimeFunctionName,
    testing::ValuesIn(runtime_function_name_cases),
    [](const testing::TestParamInfo<NameCase>& info) {
      std::string name = info.param.name;
      for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return "n" + name + std::to_string(info.index);
    });

void allocate_too_large_an_array() {
  setenv("LC_ALL", "C", 1);
  rt::xmallocarray(SIZE_MAX / 2, 3);
}

TEST(CheckedAllocationDeathTest, AnArrayBeyond64BitsIsOutOfMemory) {
  EXPECT_EXIT(allocate_too_large_an_array(), testing::ExitedWithCode(1),
              "^Operating system error: Cannot allocate memory\nInteger overflow in xmallocarray\n");
}

TEST(CheckedAllocation, TheScreenCommandCopyDropsTrailingBlanks) {
  char* copy = rt::fc_strdup("clear   ", 8);
  EXPECT_STREQ(copy, "clear");
  std::free(copy);
  copy = rt::fc_strdup("   ", 3);
  EXPECT_STREQ(copy, "");
  std::free(copy);
}

}  // namespace
