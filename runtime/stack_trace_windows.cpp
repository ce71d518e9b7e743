// The stack trace of the Windows build.  The frames come from the system's
// stack walk; the symbolic form reads the executable file anew for each
// trace (its symbol table and its line information).  Inside a signal
// handler the trace is the address-only form, which reads nothing.
#include "runtime/stack_trace.hpp"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "runtime/executable_info.hpp"

namespace rt {

namespace detail {

struct CapturedFrames {
  static constexpr unsigned capacity = 128;
  void* return_addresses[capacity];
  unsigned count;
};

// The address written for a frame is where it continues, less 1: inside
// its call instruction.
std::uintptr_t frame_address(void* return_address) { return reinterpret_cast<std::uintptr_t>(return_address) - 1; }

// The bytes of the running executable's file, or null with the cause of the
// problem and its error number (0 when it has none).
unsigned char* read_own_executable(std::size_t& size, const char*& cause, int& errnum) {
  wchar_t path[4096];
  DWORD length = GetModuleFileNameW(nullptr, path, sizeof path / sizeof path[0]);
  errnum = 0;
  if (length == 0 || length >= sizeof path / sizeof path[0]) {
    cause = "the executable file cannot be located";
    return nullptr;
  }
  int fd = _wopen(path, _O_RDONLY | _O_BINARY);
  if (fd < 0) {
    errnum = errno;
    cause = "cannot open the executable file";
    return nullptr;
  }
  struct _stat64 status;
  unsigned char* bytes = nullptr;
  if (_fstat64(fd, &status) != 0 || status.st_size <= 0) {
    errnum = errno;
    cause = "cannot read the executable file";
  } else if ((bytes = static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(status.st_size)))) == nullptr) {
    cause = "no memory for the executable's line information";
  } else {
    size = static_cast<std::size_t>(status.st_size);
    std::size_t done = 0;
    while (done < size) {
      int n = _read(fd, bytes + done, static_cast<unsigned>(size - done > 0x10000000 ? 0x10000000 : size - done));
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    if (done != size) {
      errnum = errno;
      cause = "cannot read the executable file";
      std::free(bytes);
      bytes = nullptr;
    }
  }
  _close(fd);
  return bytes;
}

// The symbolic form: false when the executable's information cannot be
// read, after writing why (unless it just has no line information).
bool write_symbolic_trace(const CapturedFrames& frames) {
  std::size_t size = 0;
  const char* cause = nullptr;
  int errnum = 0;
  unsigned char* file = read_own_executable(size, cause, errnum);
  pe::ExecutableInfo* info = file != nullptr ? pe::read_executable_info(file, size, &cause) : nullptr;
  std::free(file);
  if (info == nullptr) {
    if (std::strcmp(cause, "no line information") != 0) write_trace_problem(cause, errnum, false);
    return false;
  }
  // The image may not sit at its preferred base.
  auto loaded_base = reinterpret_cast<std::uintptr_t>(GetModuleHandleW(nullptr));
  std::uint64_t preferred_base = pe::image_base(info);
  int number = 0;
  for (unsigned i = 0; i < frames.count; ++i) {
    std::uintptr_t address = frame_address(frames.return_addresses[i]);
    const char* function = nullptr;
    const char* source = nullptr;
    int line = 0;
    pe::describe_address(info, address - loaded_base + preferred_base, &function, &source, &line);
    if (function != nullptr && is_runtime_function(function)) continue;
    if (write_symbolic_frame(number++, address, function, source, line)) break;
  }
  pe::free_executable_info(info);
  return true;
}

// The walk ends at the first frame without a return address: beyond it
// lies no frame of the process.
void capture_frames(CapturedFrames& frames) {
  frames.count = RtlCaptureStackBackTrace(0, CapturedFrames::capacity, frames.return_addresses, nullptr);
  for (unsigned i = 0; i < frames.count; ++i) {
    if (frames.return_addresses[i] == nullptr) {
      frames.count = i;
      break;
    }
  }
}

}  // namespace detail

void write_stack_trace(bool in_signal_handler) {
  detail::CapturedFrames frames;
  detail::capture_frames(frames);
  if (!in_signal_handler && detail::write_symbolic_trace(frames)) return;
  for (unsigned i = 0; i < frames.count; ++i)
    detail::write_address_frame(static_cast<int>(i), detail::frame_address(frames.return_addresses[i]));
}

}  // namespace rt
