// Format texts: parsed into edit items once, and kept per unit in a small
// cache so that a statement that runs again does not parse again.
#pragma once

#include <cstddef>
#include <cstdint>

namespace console::detail {

enum class EditKind : std::uint8_t {
  text,           // a or aW
  fixed,          // fW.D
  no_record_end,  // $
  literal,        // '...' or "..."
};

struct EditItem {
  EditKind kind;
  std::int32_t width;     // aW and fW.D; -1 for a plain a
  std::int32_t decimals;  // fW.D
  const char* bytes;      // literal: its bytes as written, doubled quotes not yet collapsed
  std::size_t length;
  char quote;             // literal: the quote that encloses it
};

struct ParsedFormat {
  char* source;  // a copy of the format text, which the literals point into
  std::size_t source_length;
  EditItem* items;
  std::size_t count;
};

// A parsed format, or null and the message that says why the text is not a
// format.
struct FormatParse {
  ParsedFormat* format;
  const char* error;
};

// Parses a format text.
FormatParse parse_format(const char* text, std::size_t length);
// Releases a parsed format, its items and its text: one block.  Null is no format.
void free_format(ParsedFormat* format);

inline constexpr std::size_t format_cache_slots = 16;

struct FormatCache {
  ParsedFormat* slots[format_cache_slots];
};

// The parsed form of a text, from the cache when an equal text is there,
// otherwise parsed anew into the text's slot.  A text that is not a format
// leaves the slot as it was.
FormatParse cached_format(FormatCache& cache, const char* text, std::size_t length);
void clear_format_cache(FormatCache& cache);

// Whether an edit item takes a transferred value.
inline bool edits_value(const EditItem& item) {
  return item.kind == EditKind::text || item.kind == EditKind::fixed;
}

}  // namespace console::detail
