// The bytes that end an output record in the Windows build: CR LF.  The
// console layer writes them itself; the C library adds nothing to standard
// output and standard error, which are in binary mode.
#pragma once

#include <string_view>

namespace console {

inline constexpr std::string_view record_end = "\r\n";

}  // namespace console
