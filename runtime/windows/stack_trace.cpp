// The Windows stack trace: the system's stack walk, libbacktrace on the
// executable file, address-only inside a signal handler.
#include "runtime/stack_trace.hpp"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <backtrace.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "runtime/libbacktrace/trace_writer.hpp"

namespace rt::detail {

namespace {


void capture_frames(CapturedFrames& frames) {
  void* return_addresses[CapturedFrames::capacity];
  unsigned count = RtlCaptureStackBackTrace(0, CapturedFrames::capacity, return_addresses, nullptr);
  frames.count = 0;
  while (frames.count < count && return_addresses[frames.count] != nullptr) {
    frames.addresses[frames.count] = reinterpret_cast<std::uintptr_t>(return_addresses[frames.count]) - 1;
    ++frames.count;
  }
}

// The line information speaks of addresses at this base.  0 (errno set)
// when the file cannot be read or is no image of this build's kind.
std::uintptr_t preferred_image_base(const char* path) {
  unsigned char headers[4096];
  int fd = _open(path, _O_RDONLY | _O_BINARY);
  if (fd < 0) return 0;
  int length = _read(fd, headers, sizeof headers);
  int read_errno = errno;
  _close(fd);
  if (length < 0) {
    errno = read_errno;
    return 0;
  }
  auto size = static_cast<std::size_t>(length);
  IMAGE_DOS_HEADER dos;
  IMAGE_NT_HEADERS nt;
  errno = ENOEXEC;
  if (size < sizeof dos) return 0;
  std::memcpy(&dos, headers, sizeof dos);
  if (dos.e_magic != IMAGE_DOS_SIGNATURE || dos.e_lfanew < 0 || static_cast<std::size_t>(dos.e_lfanew) + sizeof nt > size)
    return 0;
  std::memcpy(&nt, headers + dos.e_lfanew, sizeof nt);
  if (nt.Signature != IMAGE_NT_SIGNATURE || nt.OptionalHeader.Magic != IMAGE_NT_OPTIONAL_HDR_MAGIC) return 0;
  return static_cast<std::uintptr_t>(nt.OptionalHeader.ImageBase);
}

// libbacktrace keeps the path, which must outlive the state's first lookup.
backtrace_state* symbolic_state(TraceWriter& writer, char (&path)[MAX_PATH], std::uintptr_t& load_offset) {
  DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) {
    TraceWriter::problem(&writer, "the executable file cannot be located", 0);
    return nullptr;
  }
  std::uintptr_t preferred_base = preferred_image_base(path);
  if (preferred_base == 0) {
    TraceWriter::problem(&writer, "cannot read the executable's headers", errno);
    return nullptr;
  }
  load_offset = reinterpret_cast<std::uintptr_t>(GetModuleHandleA(nullptr)) - preferred_base;
  backtrace_state* state = backtrace_create_state(path, 0, TraceWriter::problem, &writer);
  if (state == nullptr || !writer.has_line_information(state, load_offset)) return nullptr;
  return state;
}

}  // namespace

void write_stack_trace(bool in_signal_handler) {
  CapturedFrames frames;
  capture_frames(frames);
  TraceWriter writer(in_signal_handler);
  char path[MAX_PATH];
  std::uintptr_t load_offset = 0;
  backtrace_state* state = in_signal_handler ? nullptr : symbolic_state(writer, path, load_offset);
  writer.write(frames, state, load_offset);
}

}  // namespace rt::detail
