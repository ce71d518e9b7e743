// One free-form read of a real from an internal record, as chislo makes it
// but with a status variable, for the tests, fuzzers and proofs that check
// the scan of number texts.
#pragma once

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/io.hpp"

namespace testing_support {

struct RealRead {
  std::int32_t status = 0;
  std::uint32_t bits = 0;  // the value's pattern, or the `unassigned` one when the read stored nothing
  std::string message;     // the failure's message
};

inline RealRead read_real_from_record(std::string_view record, std::uint32_t unassigned = 0x12345678u) {
  RealRead result;
  float value = std::bit_cast<float>(unassigned);
  console::StatementBlock io{.file = "test", .line = 16, .internal = record.data(), .internal_length = record.size(),
                             .iostat = &result.status};
  console::st_read(io);
  console::transfer_real(io, &value);
  console::st_read_done(io);
  result.bits = std::bit_cast<std::uint32_t>(value);
  if (result.status != 0 && io.message != nullptr) result.message = io.message;
  return result;
}

}  // namespace testing_support
