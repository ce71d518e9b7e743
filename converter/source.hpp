// What the converter's statements tell the diagnostics about themselves.
#pragma once

// The source file name that every statement of the program carries.
inline constexpr const char* source_file = "velmok";
