#pragma once

#include <cstddef>

namespace console::detail {

// Ties to even; overflow gives an infinity, underflow a zero, with the
// text's sign.  False when there is no digit before the exponent.
bool decimal_to_binary32(const char* text, std::size_t length, float& value);

}  // namespace console::detail
