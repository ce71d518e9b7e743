#include "runtime/windows/utf16_text.hpp"

#include <algorithm>
#include <cstring>

namespace rt::utf16 {

namespace {

constexpr char32_t replacement = 0xFFFD;
constexpr char16_t ctrl_z = 0x1A;

// The second byte's range is narrower after E0, ED, F0 and F4: no overlong
// form, surrogate or value above U+10FFFF passes.
struct Lead {
  unsigned length;
  unsigned char low, high;
};

Lead lead_of(unsigned char byte) {
  if (byte < 0x80) return {1, 0, 0};
  if (byte < 0xC2) return {0, 0, 0};
  if (byte < 0xE0) return {2, 0x80, 0xBF};
  if (byte == 0xE0) return {3, 0xA0, 0xBF};
  if (byte == 0xED) return {3, 0x80, 0x9F};
  if (byte < 0xF0) return {3, 0x80, 0xBF};
  if (byte == 0xF0) return {4, 0x90, 0xBF};
  if (byte < 0xF4) return {4, 0x80, 0xBF};
  if (byte == 0xF4) return {4, 0x80, 0x8F};
  return {0, 0, 0};
}

// 0: a well-formed start that the end of the bytes cuts short.
std::size_t decode_utf8(const unsigned char* bytes, std::size_t count, char32_t& code) {
  Lead lead = lead_of(bytes[0]);
  code = replacement;
  if (lead.length <= 1) {
    if (lead.length == 1) code = bytes[0];
    return 1;
  }
  char32_t value = bytes[0] & (0x7F >> lead.length);
  for (std::size_t i = 1; i < lead.length; ++i) {
    if (i == count) return 0;
    unsigned char low = i == 1 ? lead.low : 0x80, high = i == 1 ? lead.high : 0xBF;
    if (bytes[i] < low || bytes[i] > high) return i;
    value = value << 6 | (bytes[i] & 0x3F);
  }
  code = value;
  return lead.length;
}

std::size_t put_utf16(char32_t code, char16_t* units) {
  if (code < 0x10000) {
    units[0] = static_cast<char16_t>(code);
    return 1;
  }
  code -= 0x10000;
  units[0] = static_cast<char16_t>(0xD800 + (code >> 10));
  units[1] = static_cast<char16_t>(0xDC00 + (code & 0x3FF));
  return 2;
}

std::size_t put_utf8(char32_t code, char* bytes) {
  if (code < 0x80) {
    bytes[0] = static_cast<char>(code);
    return 1;
  }
  static constexpr unsigned char lead_bits[] = {0, 0, 0xC0, 0xE0, 0xF0};
  std::size_t length = code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
  for (std::size_t i = length - 1; i > 0; --i, code >>= 6) bytes[i] = static_cast<char>(0x80 | (code & 0x3F));
  bytes[0] = static_cast<char>(lead_bits[length] | code);
  return length;
}

bool is_high_surrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low_surrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

std::size_t Utf8ToUtf16::convert(const char* bytes, std::size_t count, std::size_t& consumed, char16_t* units,
                                 std::size_t capacity) {
  const auto* in = reinterpret_cast<const unsigned char*>(bytes);
  std::size_t written = 0;
  consumed = 0;
  if (kept_count_ > 0) {
    unsigned char joined[4];
    std::size_t added = std::min(count, sizeof joined - kept_count_);
    std::memcpy(joined, kept_, kept_count_);
    std::memcpy(joined + kept_count_, in, added);
    char32_t code;
    std::size_t length = decode_utf8(joined, kept_count_ + added, code);
    if (length == 0) {
      std::memcpy(kept_ + kept_count_, in, added);
      kept_count_ += added;
      consumed = count;
      return 0;
    }
    written = put_utf16(code, units);
    consumed = length - kept_count_;
    kept_count_ = 0;
  }
  while (consumed < count && capacity - written >= 2) {
    char32_t code;
    std::size_t length = decode_utf8(in + consumed, count - consumed, code);
    if (length == 0) {
      kept_count_ = count - consumed;
      std::memcpy(kept_, in + consumed, kept_count_);
      consumed = count;
      break;
    }
    written += put_utf16(code, units + written);
    consumed += length;
  }
  return written;
}

void TypedText::accept(std::size_t count) {
  std::size_t total = held_ + count;
  held_ = 0;
  next_ = end_ = 0;
  for (std::size_t i = 0; i < total; ++i) {
    char16_t unit = units_[i];
    if (unit == ctrl_z) {
      ended_ = true;
      return;
    }
    if ((unit == u'\r' || is_high_surrogate(unit)) && i + 1 == total) {
      units_[0] = unit;
      held_ = 1;
      return;
    }
    char32_t code = unit;
    if (unit == u'\r' && units_[i + 1] == u'\n') {
      code = U'\n';
      ++i;
    } else if (is_high_surrogate(unit) && is_low_surrogate(units_[i + 1])) {
      code = 0x10000 + ((unit - 0xD800) << 10) + (units_[i + 1] - 0xDC00);
      ++i;
    } else if (is_high_surrogate(unit) || is_low_surrogate(unit)) {
      code = replacement;
    }
    end_ += put_utf8(code, bytes_ + end_);
  }
}

std::size_t TypedText::take(char* bytes, std::size_t count) {
  std::size_t taken = std::min(count, end_ - next_);
  std::memcpy(bytes, bytes_ + next_, taken);
  next_ += taken;
  return taken;
}

}  // namespace rt::utf16
