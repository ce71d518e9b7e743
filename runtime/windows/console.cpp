#include "runtime/windows/console.hpp"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <io.h>

#include <cerrno>
#include <iterator>

#include "runtime/windows/utf16_text.hpp"

namespace rt::platform::windows_console {

namespace {

struct Console {
  HANDLE handle = nullptr;  // null: not a console
  utf16::Utf8ToUtf16 output;
  utf16::TypedText input;
};

// Static: the fatal-signal report writes through here too.
Console consoles[3];

Console* console_of(int fd) {
  if (fd < 0 || fd >= static_cast<int>(std::size(consoles)) || consoles[fd].handle == nullptr) return nullptr;
  return &consoles[fd];
}

bool write_units(HANDLE handle, const char16_t* units, std::size_t count) {
  while (count > 0) {
    DWORD written = 0;
    if (!WriteConsoleW(handle, units, static_cast<DWORD>(count), &written, nullptr) || written == 0) return false;
    units += written;
    count -= written;
  }
  return true;
}

}  // namespace

void note_console(int fd) {
  if (fd < 0 || fd >= static_cast<int>(std::size(consoles))) return;
  auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  DWORD mode;
  if (handle != INVALID_HANDLE_VALUE && handle != nullptr && GetConsoleMode(handle, &mode))
    consoles[fd].handle = handle;
}

bool is_console(int fd) { return console_of(fd) != nullptr; }

// One WriteConsoleW per record; a longer hand-over goes out in pieces that
// end between characters.
long write_console(int fd, const void* bytes, std::size_t count) {
  Console& console = *console_of(fd);
  const auto* next = static_cast<const char*>(bytes);
  std::size_t left = count;
  do {
    char16_t units[512];
    std::size_t consumed;
    std::size_t converted = console.output.convert(next, left, consumed, units, std::size(units));
    next += consumed;
    left -= consumed;
    if (!write_units(console.handle, units, converted)) {
      errno = EIO;
      return -1;
    }
  } while (left > 0);
  return static_cast<long>(count);
}

long read_console(int fd, void* bytes, std::size_t count) {
  Console& console = *console_of(fd);
  while (!console.input.ready()) {
    DWORD units = 0;
    SetLastError(ERROR_SUCCESS);
    if (!ReadConsoleW(console.handle, console.input.room(), static_cast<DWORD>(console.input.room_size()), &units,
                      nullptr)) {
      errno = EIO;
      return -1;
    }
    // Ctrl+C ends a read with nothing, which is no end of the input.
    if (units == 0 && GetLastError() != ERROR_OPERATION_ABORTED) return 0;
    console.input.accept(units);
  }
  return static_cast<long>(console.input.take(static_cast<char*>(bytes), count));
}

}  // namespace rt::platform::windows_console
