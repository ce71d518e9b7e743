// Module sub: the two readers of typed input.
#pragma once

#include <cstdint>

// C linkage keeps the names that a stack trace shows readable.
namespace sub {

// The menu choice: one free-form integer from the keyboard.  A line that does
// not read as an integer draws a message and a new read.
extern "C" std::int32_t chislointeger();

// A decimal value: the first 12 bytes of a typed line, its first comma taken
// as the decimal point, read as one free-form real.
extern "C" float chislo();

}  // namespace sub
