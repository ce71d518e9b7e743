// The bytes that end an output record in the Linux build: LF.  The console
// layer writes them itself; the streams translate nothing.
#pragma once

#include <string_view>

namespace console {

inline constexpr std::string_view record_end = "\n";

}  // namespace console
