// The record end of the Windows build: CR LF (the descriptors are binary).
#pragma once

#include <string_view>

namespace console {

inline constexpr std::string_view record_end = "\r\n";

}  // namespace console
