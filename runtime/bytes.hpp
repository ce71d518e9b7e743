// The few bytes of a record moved and compared in place, for fewer
// instructions than memcpy, memset and memcmp take (bench/README.md).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace rt {

template <typename Word>
inline Word load_word(const char* bytes) {
  Word word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

template <typename Word>
inline void store_word(char* bytes, Word word) {
  std::memcpy(bytes, &word, sizeof word);
}

namespace detail {

struct Pair {
  std::uint64_t halves[2];
};

template <typename Word>
inline void copy_word(char* to, const char* from) {
  store_word(to, load_word<Word>(from));
}

// One to two words: the first and the last, overlapping, so that every
// count from one word to two takes the same two copies and no branch on
// it; the bytes that both cover are written twice with the same values.
template <typename Word>
inline void copy_ends(char* to, const char* from, std::size_t count) {
  copy_word<Word>(to, from);
  copy_word<Word>(to + count - sizeof(Word), from + count - sizeof(Word));
}

template <typename Word>
inline void fill_ends(char* to, Word pattern, std::size_t count) {
  store_word(to, pattern);
  store_word(to + count - sizeof pattern, pattern);
}

template <typename Word>
inline bool same_ends(const char* a, const char* b, std::size_t count) {
  return load_word<Word>(a) == load_word<Word>(b) &&
         load_word<Word>(a + count - sizeof(Word)) == load_word<Word>(b + count - sizeof(Word));
}

}  // namespace detail

// The ranges must not overlap: a later copy may read bytes that an earlier one has written.
inline void copy_bytes(char* to, const char* from, std::size_t count) {
  if (count >= 16) {
    std::size_t i = 0;
    for (; i + 32 < count; i += 32) {
      detail::copy_word<detail::Pair>(to + i, from + i);
      detail::copy_word<detail::Pair>(to + i + 16, from + i + 16);
    }
    if (i + 16 < count) detail::copy_word<detail::Pair>(to + i, from + i);
    return detail::copy_word<detail::Pair>(to + count - 16, from + count - 16);
  }
  if (count >= 8) return detail::copy_ends<std::uint64_t>(to, from, count);
  if (count >= 4) return detail::copy_ends<std::uint32_t>(to, from, count);
  if (count >= 2) return detail::copy_ends<std::uint16_t>(to, from, count);
  if (count == 1) *to = *from;
}

inline void fill_bytes(char* to, char byte, std::size_t count) {
  std::uint64_t pattern = 0x0101010101010101u * static_cast<unsigned char>(byte);
  if (count >= 8) {
    for (std::size_t i = 0; i + 8 < count; i += 8) store_word(to + i, pattern);
    return store_word(to + count - 8, pattern);
  }
  if (count >= 4) return detail::fill_ends(to, static_cast<std::uint32_t>(pattern), count);
  if (count >= 2) return detail::fill_ends(to, static_cast<std::uint16_t>(pattern), count);
  if (count == 1) *to = byte;
}

inline bool same_bytes(const char* a, const char* b, std::size_t count) {
  for (; count > 16; a += 8, b += 8, count -= 8)
    if (load_word<std::uint64_t>(a) != load_word<std::uint64_t>(b)) return false;
  if (count >= 8) return detail::same_ends<std::uint64_t>(a, b, count);
  if (count >= 4) return detail::same_ends<std::uint32_t>(a, b, count);
  for (; count > 0; ++a, ++b, --count)
    if (*a != *b) return false;
  return true;
}

}  // namespace rt
