// The text of a Windows console, which holds UTF-16 whatever its code page:
// the program's UTF-8 bytes converted for writing, and the typed UTF-16 read
// back as the UTF-8 bytes that the console layer would get from a pipe.
// Plain conversion in fixed buffers: it allocates nothing, takes no lock and
// knows nothing of Windows, so the fatal-signal report can write through it
// and both builds test it.
#pragma once

#include <cstddef>

namespace rt::utf16 {

// UTF-8 to UTF-16, one hand-over after another.  An ill-formed sequence
// becomes one U+FFFD for each maximal part of it, as Unicode recommends.  A
// sequence that the end of a hand-over cuts short is kept and finished by
// the next one, so a character split between two hand-overs comes out whole.
class Utf8ToUtf16 {
 public:
  // Converts the bytes kept from the last call and then `bytes`, into at
  // most `capacity` units (at least 2).  Returns the units written and sets
  // `consumed` to the count of `bytes` taken: all of them, unless `units`
  // filled up first.  A cut-short sequence at the end counts as taken.
  std::size_t convert(const char* bytes, std::size_t count, std::size_t& consumed, char16_t* units,
                      std::size_t capacity);

 private:
  unsigned char kept_[3];
  std::size_t kept_count_ = 0;
};

// What the user types, UTF-16 to UTF-8, given as the C library's text mode
// gives the bytes of a pipe: CR LF becomes LF, and a Ctrl+Z ends the input
// for good (what stands before it still counts; everything after it, and
// every later read, is the end of the input).  A CR or the first half of a
// surrogate pair at the end of one console read waits for the unit that
// follows it, which comes with the next read.
class TypedText {
 public:
  // The units that one console read asks for at most.
  static constexpr std::size_t read_size = 128;

  // Whether take() has bytes or the end of the input to give.  Until it
  // has, the caller reads the console into room() and calls accept().
  bool ready() const { return next_ < end_ || ended_; }
  char16_t* room() { return units_ + held_; }
  std::size_t room_size() const { return read_size - held_; }
  // Takes the `count` units that the last read put into room().
  void accept(std::size_t count);

  // Gives at most `count` bytes, in order; 0 at the end of the input.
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
