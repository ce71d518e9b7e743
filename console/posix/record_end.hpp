// The record end of the Linux build: LF.
#pragma once

#include <string_view>

namespace console {

inline constexpr std::string_view record_end = "\n";

}  // namespace console
