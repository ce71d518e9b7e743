#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "console/io.hpp"

// C linkage keeps the names that a stack trace shows readable.
namespace sub {

extern "C" std::int32_t chislointeger();

// The first 12 bytes of a typed line.
extern "C" float chislo();

// The readers' rules, apart from their statements so that the dialogue's
// fuzzer follows them too.
enum class MenuRead { take, read_again, end_program };
inline MenuRead after_menu_read(std::int32_t ierror) {
  if (ierror == 0) return MenuRead::take;
  if (ierror == console::iostat::end_of_file || ierror == console::iostat::read_after_end) return MenuRead::end_program;
  return MenuRead::read_again;
}

inline void first_comma_to_point(char* field, std::size_t length) {
  if (auto* comma = static_cast<char*>(std::memchr(field, ',', length))) *comma = '.';
}

}  // namespace sub
