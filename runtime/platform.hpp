// The platform seam: everything in which Linux, Windows and WebAssembly
// differ, behind one interface.  Each platform has one folder,
// runtime/<platform>/, with its platform.hpp (the constants below, inline)
// and the files that define the functions below; its platform.cmake says
// which files those are.  The build defines VELMOK_PLATFORM_<NAME>
// (CMakeLists.txt), and the one chain below includes that platform's
// header.  Code shared by some platforms lies in a folder that they name:
// runtime/posix/ (a POSIX C library: Linux, WebAssembly), runtime/libstdcxx/
// (GCC's C++ library: Linux, Windows), runtime/fast_float/ (a C++ library
// converting integers only: WebAssembly), runtime/elf/ (an ELF program's
// trace: Linux) and runtime/libbacktrace/ (a trace by libbacktrace: Linux, Windows).
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <utility>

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

// What the calls below give on failure is their whole report of it: none
// throws and none writes a diagnostic, since their callers word the
// failure in the program's own terms.

// Never fails: not_open for a descriptor that is not open (on Windows also
// one without a handle, or a directory where Wine stands in for a closed
// Linux descriptor), query_failed when the status query fails otherwise.
enum class FileKind { regular, other, query_failed, not_open };

FileKind file_kind(int fd);

// Windows: binary mode, and a console read and written as UTF-16.  No
// result: a descriptor that could not be prepared fails in its reads and
// writes, which report it.
void prepare_standard_descriptor(int fd);

// One call, repeated after an interruption, waiting on a non-blocking
// descriptor: a user's shell or multiplexer may have made it so.  So a
// failure is one that calling again would not mend.
//
// read_fd: the bytes read (1 to count, fewer is no failure), 0 at the end
// of the input, or -1 with errno set.
long read_fd(int fd, void* bytes, std::size_t count);

// write_fd: the bytes written (1 to count: the caller writes the rest), or
// -1 with errno set; console/stream.hpp also takes 0 for a failure (EIO).
// The fatal-signal report (runtime/signals.cpp) writes through it, and may
// have interrupted any call of the program, a write_fd among them: it
// must be safe in a signal handler, with no allocation, no stdio and no
// lock that the interrupted call could hold (with a POSIX C library, only
// async-signal-safe functions, as write and poll are), and any state of
// its own in static storage.
long write_fd(int fd, const void* bytes, std::size_t count);

// No result: a failed close is not reported.
void close_fd(int fd);

// Never fails: the text of errnum, zero-terminated, cut to fit; nothing is
// written when size is 0.  Every platform's ends in copy_error_text.
void error_text(int errnum, char* text, std::size_t size);

inline void copy_error_text(const char* description, char* text, std::size_t size) {
  if (size == 0) return;
  std::size_t length = std::strlen(description);
  if (length >= size) length = size - 1;
  std::memcpy(text, description, length);
  text[length] = '\0';
}

// The shell's status, or -1 with errno set when it could not run.
int run_command(const char* command);

// Digits with an optional point and exponent, no sign, to the nearest
// binary32 (ties to even).  A value beyond the binary32 range on either
// side gives result_out_of_range and leaves `value` as it was.  Any other
// error, or ptr short of the end, is a text that is no number.
std::from_chars_result float_from_decimal(const char* first, const char* last, float& value);

// `value` in fixed notation with `precision` decimals, rounded to nearest
// from its exact binary value; no point when `precision` is 0.  Any error
// (value_too_large with ptr at `last` when the text does not fit) leaves
// no usable text.
std::to_chars_result fixed_decimal(char* first, char* last, double value, int precision);

// A new platform's header is held to the types that the run time and the
// entry use: the units hold a Lock in zero-filled memory that no
// constructor or destructor runs on (console/unit.cpp); the entry hands
// over run_time_options as seven words (converter/main.cpp); the output
// appends record_end and the screen clearing passes clear_command on as
// text; fatal_signal_numbers are what std::signal takes (the count is held
// to runtime/fatal_signals.hpp there).
static_assert(std::is_trivially_copyable_v<Lock> && std::is_trivially_destructible_v<Lock>);
static_assert(std::is_same_v<decltype(std::declval<Lock&>().lock()), void>);
static_assert(std::is_same_v<decltype(std::declval<Lock&>().unlock()), void>);
static_assert(std::is_same_v<decltype(record_end), const std::string_view>);
static_assert(std::is_same_v<decltype(clear_command), const std::string_view>);
static_assert(std::is_same_v<decltype(run_time_options), const std::int32_t[7]>);
static_assert(std::is_same_v<std::remove_extent_t<decltype(fatal_signal_numbers)>, const int>);
static_assert(std::rank_v<decltype(fatal_signal_numbers)> == 1);

}  // namespace rt::platform

// The stack trace of a diagnostic, rt::detail::write_stack_trace
// (runtime/stack_trace.hpp), is each platform's too.
