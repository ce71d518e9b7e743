#include "console/format.hpp"

#include <cstdlib>
#include <cstring>

#include "runtime/alloc.hpp"

namespace rt {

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

// The exclusive-or of all the bytes of a text, taken eight, four, two and
// one at a time.
template <typename Word>
void fold(std::uint64_t& key, const char*& text, std::size_t& length) {
  for (; length >= sizeof(Word); text += sizeof(Word), length -= sizeof(Word)) {
    Word word;
    std::memcpy(&word, text, sizeof word);
    key ^= word;
  }
}

unsigned slot_key(const char* text, std::size_t length) {
  std::uint64_t key = 0;
  fold<std::uint64_t>(key, text, length);
  fold<std::uint32_t>(key, text, length);
  fold<std::uint16_t>(key, text, length);
  fold<std::uint8_t>(key, text, length);
  key ^= key >> 32;
  key ^= key >> 16;
  key ^= key >> 8;
  return static_cast<unsigned>(key & 0xFF);
}

}  // namespace

ParsedFormat* parse_format(const char* text, std::size_t length, const char** error) {
  auto* format = static_cast<ParsedFormat*>(xmalloc(sizeof(ParsedFormat)));
  format->source = static_cast<char*>(xmalloc(length));
  std::memcpy(format->source, text, length);
  format->source_length = length;
  // Every item takes at least one byte of the text.
  format->items = static_cast<EditItem*>(xmallocarray(length / 2 + 1, sizeof(EditItem)));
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
    *error = parser.error;
    free_format(format);
    return nullptr;
  }
  return format;
}

void free_format(ParsedFormat* format) {
  if (format == nullptr) return;
  std::free(format->items);
  std::free(format->source);
  std::free(format);
}

ParsedFormat* cached_format(FormatCache& cache, const char* text, std::size_t length, const char** error) {
  ParsedFormat*& slot = cache.slots[slot_key(text, length) % format_cache_slots];
  if (slot != nullptr && slot->source_length == length && std::memcmp(slot->source, text, length) == 0) return slot;
  ParsedFormat* parsed = parse_format(text, length, error);
  if (parsed == nullptr) return nullptr;
  free_format(slot);
  slot = parsed;
  return parsed;
}

void clear_format_cache(FormatCache& cache) {
  for (ParsedFormat*& slot : cache.slots) {
    free_format(slot);
    slot = nullptr;
  }
}

}  // namespace rt
