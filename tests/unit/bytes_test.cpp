// The record's byte routines against the C library's memcpy, memset and
// memcmp, for every length a record moves and at every offset within a
// word: each length takes its own path through the overlapping first and
// last words, and a wrong overlap shows as a wrong or an extra byte.
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstring>

#include "runtime/bytes.hpp"

namespace {

constexpr std::size_t longest = 80;
constexpr std::size_t guard = 16;  // bytes on either side that must stay as they were

// A buffer with a different byte at every place.
std::array<char, longest + 2 * guard> numbered(unsigned char first) {
  std::array<char, longest + 2 * guard> bytes{};
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(first + i * 7);
  return bytes;
}

TEST(Bytes, CopyMovesExactlyTheBytesAsked) {
  auto source = numbered(1);
  for (std::size_t offset = 0; offset < 8; ++offset) {
    for (std::size_t count = 0; count <= longest; ++count) {
      auto got = numbered(100);
      auto expected = got;
      rt::copy_bytes(got.data() + guard + offset / 2, source.data() + offset, count);
      std::memcpy(expected.data() + guard + offset / 2, source.data() + offset, count);
      ASSERT_EQ(got, expected) << "count " << count << ", offset " << offset;
    }
  }
}

TEST(Bytes, FillWritesExactlyTheBytesAsked) {
  for (std::size_t offset = 0; offset < 8; ++offset) {
    for (std::size_t count = 0; count <= longest; ++count) {
      auto got = numbered(100);
      auto expected = got;
      rt::fill_bytes(got.data() + guard + offset, '*', count);
      std::memset(expected.data() + guard + offset, '*', count);
      ASSERT_EQ(got, expected) << "count " << count << ", offset " << offset;
    }
  }
}

TEST(Bytes, SameTellsEveryDifferingByte) {
  auto a = numbered(1);
  for (std::size_t count = 0; count <= longest; ++count) {
    auto b = a;
    ASSERT_TRUE(rt::same_bytes(a.data() + 1, b.data() + 1, count)) << "count " << count;
    // A difference at each place inside the range is seen; one just outside is not.
    for (std::size_t at = 0; at <= count; ++at) {
      b = a;
      b[1 + at] ^= 0x40;
      bool inside = at < count;
      ASSERT_EQ(rt::same_bytes(a.data() + 1, b.data() + 1, count), !inside) << "count " << count << ", at " << at;
      ASSERT_EQ(std::memcmp(a.data() + 1, b.data() + 1, count) == 0, !inside);
    }
  }
}

}  // namespace
