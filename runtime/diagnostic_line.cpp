#include "runtime/diagnostic_line.hpp"

#include <cstring>

#include "runtime/platform.hpp"

namespace rt::detail {

DiagnosticLine& DiagnosticLine::text(std::string_view bytes) {
  std::size_t count = bytes.size() < limit - length_ ? bytes.size() : limit - length_;
  std::memcpy(bytes_ + length_, bytes.data(), count);
  length_ += count;
  return *this;
}

DiagnosticLine& DiagnosticLine::decimal(std::int64_t value) {
  char digits[24];
  char* start = digits + sizeof digits;
  // Work on the negative side so that the most negative value needs no special case.
  std::int64_t rest = value < 0 ? value : -value;
  do {
    *--start = static_cast<char>('0' - rest % 10);
    rest /= 10;
  } while (rest != 0);
  if (value < 0) *--start = '-';
  return text(std::string_view(start, static_cast<std::size_t>(digits + sizeof digits - start)));
}

DiagnosticLine& DiagnosticLine::hex(std::uintptr_t value) {
  char digits[2 * sizeof value];
  char* start = digits + sizeof digits;
  do {
    *--start = "0123456789abcdef"[value & 0xF];
    value >>= 4;
  } while (value != 0);
  return text(std::string_view(start, static_cast<std::size_t>(digits + sizeof digits - start)));
}

void DiagnosticLine::write() const { platform::write_fd(2, bytes_, length_); }

}  // namespace rt::detail
