// Module sub: the two readers of typed input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "console/io.hpp"

// C linkage keeps the names that a stack trace shows readable.
namespace sub {

// The menu choice: one free-form integer from the keyboard.  A line that does
// not read as an integer draws a message and a new read.
extern "C" std::int32_t chislointeger();

// A decimal value: the first 12 bytes of a typed line, its first comma taken
// as the decimal point, read as one free-form real.
extern "C" float chislo();

// What the readers do with what their statements give them, apart from the
// statements themselves, so that the fuzzer of the dialogue's reads follows
// the same rules.  (A helper that made the statements would stand in every
// stack trace between the reader and velmok.)

// What chislointeger does after a read of the menu choice, by the status that
// the read stored: takes the choice, reads again after a bad value, or ends
// the program at the end of the input, which every new read would meet again.
enum class MenuRead { take, read_again, end_program };
inline MenuRead after_menu_read(std::int32_t ierror) {
  if (ierror == 0) return MenuRead::take;
  if (ierror == console::iostat::end_of_file || ierror == console::iostat::read_after_end) return MenuRead::end_program;
  return MenuRead::read_again;
}

// The typed field as chislo reads it: its first comma stands for the decimal
// point; a second comma ends the value.
inline void first_comma_to_point(char* field, std::size_t length) {
  if (auto* comma = static_cast<char*>(std::memchr(field, ',', length))) *comma = '.';
}

}  // namespace sub
