#include "console/format.hpp"

#include <bit>
#include <cstdlib>
#include <cstring>

#include "runtime/rt.hpp"

namespace console::detail {

namespace {

struct FormatParser {
  const char* text;
  std::size_t length;
  std::size_t at = 0;
  const char* error = nullptr;

  // Blanks and tabs may stand anywhere between the parts of a format.
  int peek() {
    while (at < length && (text[at] == ' ' || text[at] == '\t')) ++at;
    return at < length ? static_cast<unsigned char>(text[at]) : -1;
  }

  bool fail(const char* message) {
    if (error == nullptr) error = message;
    return false;
  }

  // A width or a decimal count: one or more digits, at most 2147483647.
  bool number(std::int32_t& value) {
    if (peek() < '0' || peek() > '9') return fail("Positive width required in format");
    std::int64_t n = 0;
    while (peek() >= '0' && peek() <= '9') {
      n = n * 10 + (text[at++] - '0');
      if (n > INT32_MAX) return fail("Width too large in format");
    }
    value = static_cast<std::int32_t>(n);
    return true;
  }

  bool item(EditItem& item) {
    item = EditItem{EditKind::text, -1, 0, nullptr, 0, 0};
    int c = peek();
    switch (c) {
      case 'a': case 'A':
        ++at;
        if (peek() >= '0' && peek() <= '9') {
          if (!number(item.width)) return false;
          if (item.width == 0) return fail("Positive width required in format");
        }
        return true;
      case 'f': case 'F':
        ++at;
        item.kind = EditKind::fixed;
        if (!number(item.width)) return false;
        if (item.width == 0) return fail("Positive width required in format");
        if (peek() != '.') return fail("Period required in format");
        ++at;
        return number(item.decimals);
      case '$':
        ++at;
        item.kind = EditKind::no_record_end;
        return true;
      case '\'': case '"': {
        // Blanks inside a literal are its own bytes: read them directly.
        item.kind = EditKind::literal;
        item.quote = static_cast<char>(c);
        std::size_t start = ++at;
        for (;;) {
          if (at >= length) return fail("Unterminated character constant in format");
          if (text[at] == item.quote) {
            if (at + 1 < length && text[at + 1] == item.quote) {
              at += 2;
              continue;
            }
            break;
          }
          ++at;
        }
        item.bytes = text + start;
        item.length = at - start;
        ++at;
        return true;
      }
      default:
        return fail("Unexpected element in format");
    }
  }
};

// Two overlapping words instead of a byte loop (bench/README.md has the gain).
template <typename Word>
Word fold_two_words(const char* text, std::size_t length) {
  Word last = rt::load_word<Word>(text + length - sizeof(Word));
  std::size_t shared = 2 * sizeof(Word) - length;
  // Bytes that both words hold would cancel out: they come first in memory in the last word, which drops them.
  if constexpr (std::endian::native == std::endian::little) last = shared == sizeof(Word) ? 0 : last >> shared * 8;
  else last = shared == sizeof(Word) ? 0 : last << shared * 8;
  return rt::load_word<Word>(text) ^ last;
}

// The slot of a text: the exclusive-or of all its bytes, low 4 bits.  Every
// statement looks its format up, so the slot costs a few word loads; every
// byte counts, so formats that differ in one character part (the program's
// four take four slots); and a shared slot costs only a parse, since the
// slot's own text is compared before its format is used.
unsigned slot_of(const char* text, std::size_t length) {
  std::uint64_t key = 0;
  for (; length > 16; text += 8, length -= 8) key ^= rt::load_word<std::uint64_t>(text);
  if (length >= 8) key ^= fold_two_words<std::uint64_t>(text, length);
  else if (length >= 4) key ^= fold_two_words<std::uint32_t>(text, length);
  else
    for (; length > 0; ++text, --length) key ^= static_cast<unsigned char>(*text);
  key ^= key >> 32;
  key ^= key >> 16;
  key ^= key >> 8;
  return static_cast<unsigned>(key % format_cache_slots);
}

}  // namespace

FormatParse parse_format(const char* text, std::size_t length) {
  // One block: the format, its items, and its text, which the literals point
  // into.  Every item takes at least one byte of the text.
  constexpr std::size_t slot = sizeof(EditItem);
  std::size_t header_slots = (sizeof(ParsedFormat) + slot - 1) / slot;
  std::size_t item_slots = length / 2 + 1;
  std::size_t text_slots = length / slot + 1;
  auto* block = static_cast<EditItem*>(rt::xmallocarray(header_slots + item_slots + text_slots, slot));
  auto* format = static_cast<ParsedFormat*>(static_cast<void*>(block));
  format->items = block + header_slots;
  format->source = static_cast<char*>(static_cast<void*>(format->items + item_slots));
  std::memcpy(format->source, text, length);
  format->source_length = length;
  format->count = 0;

  FormatParser parser{format->source, length};
  bool ok = parser.peek() == '(' || parser.fail("Missing initial left parenthesis in format");
  if (ok) {
    ++parser.at;
    if (parser.peek() == ')') {
      ++parser.at;
    } else {
      for (;;) {
        ok = parser.item(format->items[format->count]);
        if (!ok) break;
        ++format->count;
        int c = parser.peek();
        ++parser.at;
        if (c == ')') break;
        if (c != ',') {
          ok = parser.fail(c < 0 ? "Missing final right parenthesis in format" : "Comma required between items in format");
          break;
        }
      }
    }
  }
  if (ok && parser.peek() >= 0) ok = parser.fail("Unexpected text after the closing parenthesis in format");
  if (!ok) {
    free_format(format);
    return {nullptr, parser.error};
  }
  return {format, nullptr};
}

void free_format(ParsedFormat* format) { std::free(format); }

namespace {

[[gnu::noinline]] FormatParse parse_into_slot(ParsedFormat*& slot, const char* text, std::size_t length) {
  FormatParse parsed = parse_format(text, length);
  if (parsed.format == nullptr) return parsed;
  free_format(slot);
  slot = parsed.format;
  return parsed;
}

}  // namespace

FormatParse cached_format(FormatCache& cache, const char* text, std::size_t length) {
  ParsedFormat*& slot = cache.slots[slot_of(text, length)];
  if (slot != nullptr && slot->source_length == length && rt::same_bytes(slot->source, text, length))
    return {slot, nullptr};
  return parse_into_slot(slot, text, length);
}

void clear_format_cache(FormatCache& cache) {
  for (ParsedFormat*& slot : cache.slots) {
    free_format(slot);
    slot = nullptr;
  }
}

}  // namespace console::detail
