// One line of a diagnostic, assembled in a 512-byte buffer on the stack and
// written to standard error in one call.  It allocates nothing and takes no
// lock, so the fatal-signal handler uses it too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace rt::detail {

class DiagnosticLine {
 public:
  DiagnosticLine& text(std::string_view bytes);
  DiagnosticLine& text(const char* bytes) { return text(std::string_view(bytes)); }
  DiagnosticLine& decimal(std::int64_t value);
  DiagnosticLine& hex(std::uintptr_t value);  // lower case, no leading zeros
  // Writes what the line holds, at most 511 bytes, to descriptor 2.
  void write() const;

 private:
  static constexpr std::size_t limit = 511;
  char bytes_[limit + 1];
  std::size_t length_ = 0;
};

}  // namespace rt::detail
