// The bytes that end an output record in the WebAssembly build: LF, as on
// Linux; a terminal in a page turns it into a new line as a Linux terminal
// does.  The console layer writes them itself; the streams translate nothing.
#pragma once

#include <string_view>

namespace console {

inline constexpr std::string_view record_end = "\n";

}  // namespace console
