// The operating-system seam: each platform defines it in
// runtime/<platform>/platform.cpp, which runtime/CMakeLists.txt chooses.
#pragma once

#include <cstddef>
#include <cstring>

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

// 0 where the platform has no such signal.
struct FatalSignal;
int signal_number(const FatalSignal& signal);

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

}  // namespace rt::platform
