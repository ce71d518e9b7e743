// The decimal conversion and the free-form real scan over arbitrary texts,
// against the exact big-integer reference: a number text converts to the
// reference's value, and the scan of the text as an internal record gives
// the value, the null value or the failure that the free-form rules give,
// however long the text.
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "console/decimal.hpp"
#include "fuzz/harness.hpp"
#include "fuzz/real_item_oracle.hpp"
#include "tests/support/exact_decimal.hpp"
#include "tests/support/internal_read.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);

  if (fuzz_oracle::is_plain_number(text)) {
    float value = 0.0f;
    FUZZ_CHECK(console::detail::decimal_to_binary32(text.data(), text.size(), value), "'%.*s' refused", static_cast<int>(size),
               text.data());
    bool negative = text[0] == '-';
    std::string_view magnitude = text.substr(text[0] == '-' || text[0] == '+' ? 1 : 0);
    std::uint32_t expected = reference::nearest_binary32_bits(magnitude) | (negative ? 0x80000000u : 0);
    FUZZ_CHECK(std::bit_cast<std::uint32_t>(value) == expected, "'%.*s': %08x, the reference gives %08x",
               static_cast<int>(size), text.data(), std::bit_cast<std::uint32_t>(value), expected);
  }

  // An internal record drops its trailing blanks and holds no line end.
  std::string_view record = text.substr(0, text.find_last_not_of(' ') + 1);
  if (record.find('\n') != std::string_view::npos) return 0;
  constexpr std::uint32_t unassigned = 0x12345678u;
  testing_support::RealRead read = testing_support::read_real_from_record(record, unassigned);
  fuzz_oracle::RealItem expected = fuzz_oracle::real_item(record);
  std::uint32_t bits = read.bits;
  if (expected.outcome == fuzz_oracle::RealItem::fails) {
    FUZZ_CHECK(read.status != 0 && !read.message.empty(), "'%.*s' read as %08x", static_cast<int>(record.size()),
               record.data(), bits);
  } else {
    FUZZ_CHECK(read.status == 0, "'%.*s' failed: %s", static_cast<int>(record.size()), record.data(),
               read.message.c_str());
    std::uint32_t wanted = expected.outcome == fuzz_oracle::RealItem::value ? expected.bits : unassigned;
    FUZZ_CHECK(bits == wanted, "'%.*s': %08x, expected %08x", static_cast<int>(record.size()), record.data(), bits,
               wanted);
  }
  return 0;
}
