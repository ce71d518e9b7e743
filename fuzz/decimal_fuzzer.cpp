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
#include "console/io.hpp"
#include "fuzz/harness.hpp"
#include "fuzz/real_item_oracle.hpp"
#include "tests/reference/exact_decimal.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);

  if (fuzz_oracle::is_plain_number(text)) {
    float value = 0.0f;
    FUZZ_CHECK(rt::decimal_to_binary32(text.data(), text.size(), value), "'%.*s' refused", static_cast<int>(size),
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
  float value = std::bit_cast<float>(unassigned);
  std::int32_t status = 0;
  rt::StatementBlock io{.file = "fuzz", .line = 16, .internal = record.data(), .internal_length = record.size(),
                        .iostat = &status};
  rt::st_read(io);
  rt::transfer_real(io, &value);
  rt::st_read_done(io);
  fuzz_oracle::RealItem expected = fuzz_oracle::real_item(record);
  std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
  if (expected.outcome == fuzz_oracle::RealItem::fails) {
    FUZZ_CHECK(status != 0 && io.message != nullptr && io.message[0] != '\0', "'%.*s' read as %08x",
               static_cast<int>(record.size()), record.data(), bits);
  } else {
    FUZZ_CHECK(status == 0, "'%.*s' failed: %s", static_cast<int>(record.size()), record.data(), io.message);
    std::uint32_t wanted = expected.outcome == fuzz_oracle::RealItem::value ? expected.bits : unassigned;
    FUZZ_CHECK(bits == wanted, "'%.*s': %08x, expected %08x", static_cast<int>(record.size()), record.data(), bits,
               wanted);
  }
  return 0;
}
