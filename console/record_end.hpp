// The bytes that end an output record: CR LF on Windows, LF elsewhere.  The
// console layer writes them itself; the streams translate nothing.
#pragma once

#include <string_view>

namespace rt {

#ifdef _WIN32
inline constexpr std::string_view record_end = "\r\n";
#else
inline constexpr std::string_view record_end = "\n";
#endif

}  // namespace rt
