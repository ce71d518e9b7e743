// One write per line, from the stack: the fatal-signal handler uses it too.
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
  void write() const;

 private:
  static constexpr std::size_t limit = 511;
  char bytes_[limit + 1];
  std::size_t length_ = 0;
};

}  // namespace rt::detail
