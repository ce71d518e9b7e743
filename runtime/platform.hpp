// The platform seam: everything in which Linux, Windows and WebAssembly
// differ, behind one interface.  Each platform has one folder,
// runtime/<platform>/, with its platform.hpp (the constants below, inline)
// and the files that define the functions below; its platform.cmake says
// which files those are.  The build defines VELMOK_PLATFORM_<NAME>
// (CMakeLists.txt), and the one chain below includes that platform's
// header.  Code shared by some platforms lies in a folder that they name:
// runtime/posix/ (a POSIX C library: Linux, WebAssembly) and
// runtime/libstdcxx/ (GCC's C++ library: Linux, Windows).
#pragma once

#include <charconv>
#include <cstddef>
#include <cstring>

// What each platform's header defines:
// - class rt::Lock: lock(), unlock(), zero-filled is unlocked;
// - rt::platform::record_end: the bytes that end an output record;
// - rt::platform::clear_command: the command that clears the screen;
// - rt::platform::run_time_options: the seven option words that the entry
//   hands over (rt::Options order);
// - rt::platform::fatal_signal_numbers: the number of each signal of
//   runtime/fatal_signals.hpp, in its order (0: the platform has none).
#if defined(VELMOK_PLATFORM_LINUX)
#include "runtime/linux/platform.hpp"
#elif defined(VELMOK_PLATFORM_WINDOWS)
#include "runtime/windows/platform.hpp"
#elif defined(VELMOK_PLATFORM_WASM)
#include "runtime/wasm/platform.hpp"
#else
#error "no platform: the build defines VELMOK_PLATFORM_<NAME> (CMakeLists.txt)"
#endif

namespace rt::platform {

enum class FileKind { regular, other, query_failed, not_open };

FileKind file_kind(int fd);

// Windows: binary mode, and a console read and written as UTF-16.
void prepare_standard_descriptor(int fd);

// One call, repeated after an interruption, waiting on a non-blocking
// descriptor: a user's shell or multiplexer may have made it so.
long read_fd(int fd, void* bytes, std::size_t count);
long write_fd(int fd, const void* bytes, std::size_t count);

void close_fd(int fd);

// Zero-terminated, cut to fit; every platform's ends in copy_error_text.
void error_text(int errnum, char* text, std::size_t size);

inline void copy_error_text(const char* description, char* text, std::size_t size) {
  if (size == 0) return;
  std::size_t length = std::strlen(description);
  if (length >= size) length = size - 1;
  std::memcpy(text, description, length);
  text[length] = '\0';
}

// The shell's status, or -1 when it could not run.
int run_command(const char* command);

// Digits with an optional point and exponent, no sign, to the nearest
// binary32 (ties to even).  A value beyond the binary32 range on either
// side gives result_out_of_range and leaves `value` as it was.
std::from_chars_result float_from_decimal(const char* first, const char* last, float& value);

// `value` in fixed notation with `precision` decimals, rounded to nearest
// from its exact binary value; no point when `precision` is 0.
std::to_chars_result fixed_decimal(char* first, char* last, double value, int precision);

}  // namespace rt::platform

// The stack trace of a diagnostic, rt::detail::write_stack_trace
// (runtime/stack_trace.hpp), is each platform's too.
