// A Windows console's UTF-16, to and from the program's UTF-8.  Fixed
// buffers and no Windows: the fatal-signal report writes through it, and
// both builds test it.
#pragma once

#include <cstddef>

namespace rt::utf16 {

// An ill-formed sequence becomes one U+FFFD per maximal part (Unicode's
// advice); one cut by the end of a hand-over is finished by the next.
class Utf8ToUtf16 {
 public:
  // `capacity` at least 2; `consumed` falls short only when `units` fill up.
  std::size_t convert(const char* bytes, std::size_t count, std::size_t& consumed, char16_t* units,
                      std::size_t capacity);

 private:
  unsigned char kept_[3];
  std::size_t kept_count_ = 0;
};

// Typed text as a pipe would give it: CR LF becomes LF, and Ctrl+Z ends
// the input for good.  A CR or half a surrogate pair waits for the next read.
class TypedText {
 public:
  static constexpr std::size_t read_size = 128;

  // Until ready(), the caller reads the console into room() and accept()s.
  bool ready() const { return next_ < end_ || ended_; }
  char16_t* room() { return units_ + held_; }
  std::size_t room_size() const { return read_size - held_; }
  void accept(std::size_t count);

  // 0 at the end of the input.
  std::size_t take(char* bytes, std::size_t count);

 private:
  char16_t units_[read_size];
  std::size_t held_ = 0;  // units kept from the last read, at the start of units_
  char bytes_[3 * read_size];  // no unit gives more than 3 bytes, no pair more than 4
  std::size_t next_ = 0;
  std::size_t end_ = 0;
  bool ended_ = false;
};

}  // namespace rt::utf16
