#pragma once

inline constexpr const char* source_file = "velmok";
