// What the free-form rules make of the first real item of an internal
// record, worked out apart from the scanner: the fuzzing harnesses compare
// the scanner with it, and the value of a number with the exact reference.
#pragma once

#include <cstdint>
#include <string_view>

namespace fuzz_oracle {

struct RealItem {
  enum Outcome { fails, null_value, value } outcome;
  std::uint32_t bits = 0;  // the binary32 pattern of a value
};

// The record's bytes without their trailing blanks, containing no line end.
RealItem real_item(std::string_view record);

// Whether the text is a number in the form that the decimal conversion
// takes: an optional sign, digits with at most one point, at least one
// digit, then optionally e or E, an optional sign and digits.
bool is_plain_number(std::string_view text);

}  // namespace fuzz_oracle
