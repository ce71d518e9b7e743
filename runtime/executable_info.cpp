// Reading the COFF symbol table and the DWARF line table of a PE image file.
//
// The file may be truncated or corrupt, and the reading may run while the
// program reports memory exhaustion, hence: every read goes through a
// bounds-checked cursor; every loop either consumes input bytes on each
// turn or runs over a count checked against the bytes left; all memory
// comes from std::malloc/std::realloc, and a refusal ends the reading with
// "out of memory" (the replaced operator new would end the process).
// Everything has external linkage in namespace rt::pe, so that a stack
// trace taken inside it still shows the run time's own frames as such.
#include "runtime/executable_info.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace rt::pe {
namespace detail {

// A little-endian reader over one byte range.  A read that does not fit
// yields zero, moves to the end and clears ok, so that a caller may read a
// whole header and check once.  Invariant: pos <= size.
struct Cursor {
  const unsigned char* data;
  std::size_t size;
  std::size_t pos;
  bool ok;

  std::size_t remaining() const { return size - pos; }
  const unsigned char* here() const { return data + pos; }
  void fail() {
    ok = false;
    pos = size;
  }
  bool skip(std::uint64_t count) {
    if (!ok || count > remaining()) {
      fail();
      return false;
    }
    pos += static_cast<std::size_t>(count);
    return true;
  }
  std::uint64_t fixed(std::uint64_t bytes) {
    if (!ok || bytes > 8 || bytes > remaining()) {
      fail();
      return 0;
    }
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < bytes; ++i) value |= std::uint64_t{data[pos + i]} << (8 * i);
    pos += static_cast<std::size_t>(bytes);
    return value;
  }
  std::uint64_t u8() {  // the opcode read: kept short
    if (!ok || pos >= size) {
      fail();
      return 0;
    }
    return data[pos++];
  }
  std::uint64_t u16() { return fixed(2); }
  std::uint64_t u32() { return fixed(4); }
  std::uint64_t u64() { return fixed(8); }
  // Bits beyond the 64th are dropped: only corrupt data has them.
  std::uint64_t uleb() {
    std::uint64_t value = 0;
    unsigned shift = 0;
    while (ok && pos < size) {
      unsigned char byte = data[pos++];
      if (shift < 64) value |= std::uint64_t{byte & 0x7fu} << shift;
      if (shift < 64) shift += 7;
      if ((byte & 0x80) == 0) return value;
    }
    fail();
    return 0;
  }
  // Returned in two's complement, for wrapping unsigned arithmetic.
  std::uint64_t sleb() {
    std::uint64_t value = 0;
    unsigned shift = 0;
    while (ok && pos < size) {
      unsigned char byte = data[pos++];
      if (shift < 64) value |= std::uint64_t{byte & 0x7fu} << shift;
      if (shift < 64) shift += 7;
      if ((byte & 0x80) == 0) {
        if (shift < 64 && (byte & 0x40) != 0) value |= ~std::uint64_t{0} << shift;
        return value;
      }
    }
    fail();
    return 0;
  }
  // A NUL-terminated string: its start, its length; the NUL is consumed.
  const char* string(std::size_t* length) {
    if (!ok || pos >= size) {
      fail();
      return nullptr;
    }
    const void* nul = std::memchr(here(), 0, remaining());
    if (nul == nullptr) {
      fail();
      return nullptr;
    }
    const char* text = reinterpret_cast<const char*>(here());
    *length = static_cast<std::size_t>(static_cast<const unsigned char*>(nul) - here());
    pos += *length + 1;
    return text;
  }
};

Cursor cursor(const unsigned char* data, std::size_t size) { return Cursor{data, size, 0, true}; }

struct Bytes {
  const unsigned char* data;
  std::size_t size;
};

// The NUL-terminated string at an offset of a string section, or null.
// Many entries may point at one place: the search for the NUL is bounded,
// or a corrupt section without NULs would cost its size for each.  (A
// longer name, symbol or path, is left out as if corrupt.)
inline constexpr std::size_t longest_name = 4096;

const char* string_at(Bytes section, std::uint64_t offset, std::size_t* length) {
  if (offset >= section.size) return nullptr;
  std::size_t rest = section.size - static_cast<std::size_t>(offset);
  Cursor text = cursor(section.data + offset, rest < longest_name ? rest : longest_name);
  return text.string(length);
}

// A growable array on malloc; T is trivially copyable.  Zero-initialised
// means empty.  A refused allocation leaves the contents as they were.
template <typename T>
struct Buffer {
  T* items;
  std::size_t count;
  std::size_t capacity;

  bool make_room(std::size_t more) {
    if (more <= capacity - count) return true;
    std::size_t wanted = 0;
    if (__builtin_add_overflow(count, more, &wanted)) return false;
    std::size_t grown = capacity < 16 ? 16 : capacity;
    while (grown < wanted) {
      if (__builtin_mul_overflow(grown, std::size_t{2}, &grown)) return false;
    }
    std::size_t bytes = 0;
    if (__builtin_mul_overflow(grown, sizeof(T), &bytes)) return false;
    void* block = std::realloc(static_cast<void*>(items), bytes);
    if (block == nullptr) return false;
    items = static_cast<T*>(block);
    capacity = grown;
    return true;
  }
  bool append(const T* source, std::size_t n) {
    if (n == 0) return true;
    if (!make_room(n)) return false;
    std::memcpy(static_cast<void*>(items + count), source, n * sizeof(T));
    count += n;
    return true;
  }
  bool push(const T& item) { return append(&item, 1); }
  void release() {
    std::free(static_cast<void*>(items));
    items = nullptr;
    count = capacity = 0;
  }
};

struct Symbol {
  std::uint64_t address;
  std::uint64_t section_end;  // the first address past the symbol's section
  std::uint32_t name;         // offset in the string arena
  bool external;
};

// A stretch of code with one source position: [begin, end).
struct LineRange {
  std::uint64_t begin;
  std::uint64_t end;
  std::uint32_t file;  // offset in the string arena, or no_string
  std::uint32_t line;
};

// Of symbols at one address (aliases), a lookup takes the last: an
// external name rather than a file-local one.  (Named comparators rather
// than lambdas keep the sorting code's linkage external.)
struct SymbolOrder {
  bool operator()(const Symbol& a, const Symbol& b) const {
    if (a.address != b.address) return a.address < b.address;
    if (a.external != b.external) return b.external;
    return a.name < b.name;
  }
};

struct RangeOrder {
  bool operator()(const LineRange& a, const LineRange& b) const {
    return a.begin != b.begin ? a.begin < b.begin : a.end < b.end;
  }
};

// The number of leading items whose key is at or below the address, for
// items sorted by that key.
template <typename T, std::uint64_t T::*key>
std::size_t count_at_or_below(const T* items, std::size_t count, std::uint64_t address) {
  std::size_t low = 0;
  std::size_t high = count;
  while (low < high) {
    std::size_t middle = low + (high - low) / 2;
    if (items[middle].*key <= address)
      low = middle + 1;
    else
      high = middle;
  }
  return low;
}

inline constexpr std::uint32_t no_string = 0xffffffffu;
inline constexpr std::uint32_t not_joined = 0xfffffffeu;

}  // namespace detail

struct ExecutableInfo {
  std::uint64_t image_base;
  detail::Buffer<char> strings;  // every name, NUL-terminated, addressed by offset
  detail::Buffer<detail::Symbol> symbols;
  detail::Buffer<detail::LineRange> ranges;
};

namespace detail {

// What the reading builds, and the first reason it had to stop.
struct Reader {
  ExecutableInfo* info;
  std::size_t string_limit;  // bounds the names a corrupt file can make us join
  const char* failure;
};

bool fail(Reader& reader, const char* cause) {
  if (reader.failure == nullptr) reader.failure = cause;
  return false;
}

bool append_text(Reader& reader, const char* text, std::size_t length) {
  Buffer<char>& strings = reader.info->strings;
  if (length > reader.string_limit - strings.count) return fail(reader, "too much symbol or line information");
  if (!strings.append(text, length)) return fail(reader, "out of memory");
  return true;
}

bool add_string(Reader& reader, const char* text, std::size_t length, std::uint32_t* offset) {
  *offset = static_cast<std::uint32_t>(reader.info->strings.count);
  return append_text(reader, text, length) && append_text(reader, "", 1);
}

// ---- The PE headers ------------------------------------------------------

struct Image {
  const unsigned char* file;
  std::size_t size;
  std::uint64_t image_base;
  std::size_t section_table;  // file offset of the first 40-byte section header
  std::size_t section_count;
  std::size_t symbol_table;  // file offset of the first 18-byte symbol
  std::size_t symbol_count;  // 0 when there is no symbol table
  Bytes string_table;        // the COFF string table, with its 4-byte size
};

const char* read_headers(const unsigned char* file, std::size_t size, Image* image) {
  if (file == nullptr || size < 2 || file[0] != 'M' || file[1] != 'Z') return "not a PE file";
  Cursor c = cursor(file, size);
  c.skip(0x3c);
  std::uint64_t pe = c.u32();  // e_lfanew
  if (!c.ok || pe > size || size - pe < 24) return "truncated file";
  c = cursor(file + pe, size - static_cast<std::size_t>(pe));
  if (c.u32() != 0x00004550) return "not a PE file";  // "PE\0\0"
  c.u16();                                            // machine
  std::uint64_t section_count = c.u16();
  c.u32();  // time stamp
  std::uint64_t symbol_table = c.u32();
  std::uint64_t symbol_count = c.u32();
  std::uint64_t optional_size = c.u16();
  c.u16();  // characteristics
  std::size_t optional = static_cast<std::size_t>(pe) + 24;
  if (optional_size > size - optional) return "truncated file";
  Cursor o = cursor(file + optional, static_cast<std::size_t>(optional_size));
  std::uint64_t magic = o.u16();
  if (magic == 0x20b) {  // PE32+
    o.skip(22);
    image->image_base = o.u64();
  } else if (magic == 0x10b) {  // PE32
    o.skip(26);
    image->image_base = o.u32();
  } else {
    return "not a PE file";
  }
  if (!o.ok) return "not a PE file";
  image->file = file;
  image->size = size;
  image->section_table = optional + static_cast<std::size_t>(optional_size);
  image->section_count = static_cast<std::size_t>(section_count);
  if (section_count * 40 > size - image->section_table) return "truncated file";
  // A stripped image has no symbol table, and then no string table.
  image->symbol_table = 0;
  image->symbol_count = 0;
  image->string_table = Bytes{nullptr, 0};
  if (symbol_table != 0) {
    if (symbol_table > size || symbol_count * 18 > size - symbol_table) return "truncated file";
    image->symbol_table = static_cast<std::size_t>(symbol_table);
    image->symbol_count = static_cast<std::size_t>(symbol_count);
    std::size_t strings = static_cast<std::size_t>(symbol_table + symbol_count * 18);
    Cursor s = cursor(file + strings, size - strings);
    std::uint64_t string_size = s.u32();
    if (s.ok && string_size >= 4) {
      if (string_size > size - strings) return "truncated file";
      image->string_table = Bytes{file + strings, static_cast<std::size_t>(string_size)};
    }
  }
  return nullptr;
}

// A section name is 8 bytes padded with NULs or, when longer, "/NNN": a
// decimal offset into the string table.
bool section_name_is(const Image& image, const unsigned char* header, const char* wanted) {
  std::size_t wanted_length = std::strlen(wanted);
  if (header[0] == '/') {
    std::uint64_t offset = 0;
    std::size_t i = 1;
    for (; i < 8 && header[i] >= '0' && header[i] <= '9'; ++i) offset = offset * 10 + (header[i] - '0');
    if (i == 1 || (i < 8 && header[i] != 0)) return false;
    std::size_t length = 0;
    const char* name = string_at(image.string_table, offset, &length);
    return name != nullptr && length == wanted_length && std::memcmp(name, wanted, length) == 0;
  }
  if (wanted_length > 8 || std::memcmp(header, wanted, wanted_length) != 0) return false;
  return wanted_length == 8 || header[wanted_length] == 0;
}

struct SectionHeader {
  std::uint64_t virtual_size;
  std::uint64_t virtual_address;
  std::uint64_t raw_size;
  std::uint64_t raw_offset;
};

SectionHeader section_header(const Image& image, std::size_t index) {
  Cursor c = cursor(image.file + image.section_table + index * 40, 40);
  c.skip(8);
  SectionHeader header;
  header.virtual_size = c.u32();
  header.virtual_address = c.u32();
  header.raw_size = c.u32();
  header.raw_offset = c.u32();
  return header;
}

// The size of a section's contents.  Raw data is padded to the file
// alignment; the virtual size is exact, when given.
std::uint64_t contents_size(const SectionHeader& header) {
  return header.virtual_size != 0 && header.virtual_size < header.raw_size ? header.virtual_size : header.raw_size;
}

enum class Found { absent, present, truncated };

Found find_section(const Image& image, const char* name, Bytes* contents) {
  *contents = Bytes{nullptr, 0};
  for (std::size_t i = 0; i < image.section_count; ++i) {
    if (!section_name_is(image, image.file + image.section_table + i * 40, name)) continue;
    SectionHeader header = section_header(image, i);
    std::uint64_t length = contents_size(header);
    if (header.raw_offset > image.size || length > image.size - header.raw_offset) return Found::truncated;
    *contents = Bytes{image.file + header.raw_offset, static_cast<std::size_t>(length)};
    return Found::present;
  }
  return Found::absent;
}

// ---- The COFF symbol table -----------------------------------------------

// The functions: storage class EXTERNAL (2) or STATIC (3), derived type
// "function" (0x20), defined in a section.  Auxiliary records are skipped.
bool read_symbols(Reader& reader, const Image& image) {
  Buffer<Symbol>& symbols = reader.info->symbols;
  for (std::size_t i = 0; i < image.symbol_count;) {
    const unsigned char* record = image.file + image.symbol_table + i * 18;
    Cursor c = cursor(record, 18);
    c.skip(8);  // the name
    std::uint64_t value = c.u32();
    std::uint64_t section = c.u16();  // 1-based; 0, 0xffff and 0xfffe are not sections
    std::uint64_t type = c.u16();
    std::uint64_t storage_class = c.u8();
    std::uint64_t aux_count = c.u8();
    i += 1 + static_cast<std::size_t>(aux_count);
    if ((storage_class != 2 && storage_class != 3) || (type & 0x30) != 0x20) continue;
    if (section == 0 || section >= 0xfffe || section > image.section_count) continue;
    SectionHeader header = section_header(image, static_cast<std::size_t>(section - 1));
    std::uint64_t extent = header.virtual_size != 0 ? header.virtual_size : header.raw_size;
    if (value >= extent) continue;
    const char* name = reinterpret_cast<const char*>(record);
    std::size_t length = 0;
    if (record[0] == 0 && record[1] == 0 && record[2] == 0 && record[3] == 0) {
      Cursor offset = cursor(record + 4, 4);
      name = string_at(image.string_table, offset.u32(), &length);
      if (name == nullptr) continue;
    } else {
      while (length < 8 && record[length] != 0) ++length;
    }
    if (length == 0) continue;
    Symbol symbol;
    symbol.address = image.image_base + header.virtual_address + value;
    symbol.section_end = image.image_base + header.virtual_address + extent;
    symbol.external = storage_class == 2;
    if (!add_string(reader, name, length, &symbol.name)) return false;
    if (!symbols.push(symbol)) return fail(reader, "out of memory");
  }
  std::sort(symbols.items, symbols.items + symbols.count, SymbolOrder());
  return true;
}

// ---- The DWARF line table ------------------------------------------------

struct DebugSections {
  Bytes line;
  Bytes line_str;
  Bytes str;
};

struct Directory {
  const char* name;  // may be null: an entry without a path
  std::size_t length;
};

struct FileEntry {
  const char* name;  // null for an unusable entry
  std::size_t length;
  std::uint64_t directory;
  std::uint32_t joined;  // the full name in the arena once a row needs it, or not_joined
};

// The tables of one line program, kept across programs to reuse memory.
struct LineTables {
  Buffer<Directory> directories;
  Buffer<FileEntry> files;
};

struct UnitHeader {
  bool dwarf64;
  std::uint64_t version;
  std::uint64_t min_instruction_length;
  int line_base;
  std::uint64_t line_range;
  std::uint64_t opcode_base;
  const unsigned char* standard_lengths;  // argument counts of opcodes 1 .. opcode_base-1
};

enum class UnitResult { read, malformed, stop };

struct FormValue {
  const char* text;
  std::size_t length;
  std::uint64_t number;
};

// One attribute value of a DWARF 5 directory or file entry.
bool read_form(Cursor& c, std::uint64_t form, bool dwarf64, const DebugSections& debug, FormValue* value) {
  value->text = nullptr;
  value->length = 0;
  value->number = 0;
  switch (form) {
    case 0x08:  // DW_FORM_string
      value->text = c.string(&value->length);
      return value->text != nullptr;
    case 0x1f:    // DW_FORM_line_strp
    case 0x0e: {  // DW_FORM_strp
      std::uint64_t offset = c.fixed(dwarf64 ? 8 : 4);
      if (!c.ok) return false;
      value->text = string_at(form == 0x1f ? debug.line_str : debug.str, offset, &value->length);
      return value->text != nullptr;
    }
    case 0x0f:  // DW_FORM_udata
      value->number = c.uleb();
      break;
    case 0x0d:  // DW_FORM_sdata
      value->number = c.sleb();
      break;
    case 0x0b:  // DW_FORM_data1
      value->number = c.u8();
      break;
    case 0x05:  // DW_FORM_data2
      value->number = c.u16();
      break;
    case 0x06:  // DW_FORM_data4
      value->number = c.u32();
      break;
    case 0x07:  // DW_FORM_data8
      value->number = c.u64();
      break;
    case 0x1e:  // DW_FORM_data16: the MD5 digest
      c.skip(16);
      break;
    case 0x09:  // DW_FORM_block
      c.skip(c.uleb());
      break;
    case 0x0a:  // DW_FORM_block1
      c.skip(c.u8());
      break;
    case 0x03:  // DW_FORM_block2
      c.skip(c.u16());
      break;
    case 0x04:  // DW_FORM_block4
      c.skip(c.u32());
      break;
    case 0x0c:  // DW_FORM_flag
      c.skip(1);
      break;
    default:  // the strx forms would need .debug_info; others do not belong here
      return false;
  }
  return c.ok;
}

// A DWARF 5 directory or file name table: its entry format, then its
// entries, numbered from 0.
bool read_entry_table(Cursor& c, const UnitHeader& unit, const DebugSections& debug, bool files, LineTables& tables,
                      bool* no_memory) {
  std::uint64_t content[255];
  std::uint64_t form[255];
  std::size_t format_count = static_cast<std::size_t>(c.u8());
  for (std::size_t k = 0; k < format_count; ++k) {
    content[k] = c.uleb();
    form[k] = c.uleb();
  }
  std::uint64_t count = c.uleb();
  // A sound entry takes at least a byte: this bounds the loop for any format.
  if (!c.ok || count > c.remaining()) return false;
  for (std::uint64_t e = 0; e < count; ++e) {
    const char* name = nullptr;
    std::size_t length = 0;
    std::uint64_t directory = 0;
    for (std::size_t k = 0; k < format_count; ++k) {
      FormValue value;
      if (!read_form(c, form[k], unit.dwarf64, debug, &value)) return false;
      if (content[k] == 1) {  // DW_LNCT_path
        name = value.text;
        length = value.length;
      } else if (content[k] == 2) {  // DW_LNCT_directory_index
        directory = value.number;
      }
    }
    bool pushed = files ? tables.files.push(FileEntry{name, length, directory, not_joined})
                        : tables.directories.push(Directory{name, length});
    if (!pushed) {
      *no_memory = true;
      return false;
    }
  }
  return true;
}

// The tables of DWARF 2 to 4: NUL-terminated lists.  Directory 0, the
// compilation directory, is named only in .debug_info: it stays empty and
// such names stay relative.  File numbers start at 1.
bool read_old_tables(Cursor& c, LineTables& tables, bool* no_memory) {
  *no_memory = !tables.directories.push(Directory{"", 0}) || !tables.files.push(FileEntry{nullptr, 0, 0, not_joined});
  if (*no_memory) return false;
  for (;;) {
    std::size_t length = 0;
    const char* name = c.string(&length);
    if (name == nullptr) return false;
    if (length == 0) break;
    if (!tables.directories.push(Directory{name, length})) {
      *no_memory = true;
      return false;
    }
  }
  for (;;) {
    std::size_t length = 0;
    const char* name = c.string(&length);
    if (name == nullptr) return false;
    if (length == 0) break;
    std::uint64_t directory = c.uleb();
    c.uleb();  // modification time
    c.uleb();  // file size
    if (!c.ok) return false;
    if (!tables.files.push(FileEntry{name, length, directory, not_joined})) {
      *no_memory = true;
      return false;
    }
  }
  return true;
}

bool is_absolute(const char* name, std::size_t length) {
  if (length >= 1 && (name[0] == '/' || name[0] == '\\')) return true;
  bool letter = length >= 2 && ((name[0] >= 'a' && name[0] <= 'z') || (name[0] >= 'A' && name[0] <= 'Z'));
  return letter && name[1] == ':';
}

// Appends a path component to the name begun at start, with a separator
// unless it has one already.
bool append_path(Reader& reader, std::size_t start, const char* piece, std::size_t length) {
  if (piece == nullptr || length == 0) return true;
  const Buffer<char>& strings = reader.info->strings;
  if (strings.count > start) {
    char last = strings.items[strings.count - 1];
    if (last != '/' && last != '\\' && !append_text(reader, "/", 1)) return false;
  }
  return append_text(reader, piece, length);
}

// The full name of a file of the current line program, joined with its
// directory (and that with the compilation directory) when relative, made
// once on first use: most files of a table are headers no row names.
bool file_name(Reader& reader, LineTables& tables, std::uint64_t index, std::uint32_t* name) {
  *name = no_string;
  if (index >= tables.files.count) return true;
  FileEntry& file = tables.files.items[index];
  if (file.name == nullptr) return true;
  if (file.joined != not_joined) {
    *name = file.joined;
    return true;
  }
  std::size_t start = reader.info->strings.count;
  bool ok = true;
  if (!is_absolute(file.name, file.length) && file.directory < tables.directories.count) {
    const Directory& directory = tables.directories.items[file.directory];
    if (file.directory != 0 && directory.name != nullptr && !is_absolute(directory.name, directory.length)) {
      const Directory& compilation = tables.directories.items[0];
      ok = append_path(reader, start, compilation.name, compilation.length);
    }
    ok = ok && append_path(reader, start, directory.name, directory.length);
  }
  ok = ok && append_path(reader, start, file.name, file.length) && append_text(reader, "", 1);
  if (!ok) return false;
  file.joined = static_cast<std::uint32_t>(start);
  *name = file.joined;
  return true;
}

struct Row {
  std::uint64_t address;
  std::uint64_t file;
  std::uint64_t line;
};

bool add_range(Reader& reader, LineTables& tables, const Row& row, std::uint64_t end) {
  // The linker leaves the sequences of code it dropped at address 0.
  if (row.address < reader.info->image_base) return true;
  LineRange range;
  range.begin = row.address;
  range.end = end;
  range.line = row.line <= 0x7fffffff ? static_cast<std::uint32_t>(row.line) : 0;
  if (!file_name(reader, tables, row.file, &range.file)) return false;
  // Rows differing only in column, view or flags make one range.
  Buffer<LineRange>& ranges = reader.info->ranges;
  if (ranges.count > 0) {
    LineRange& last = ranges.items[ranges.count - 1];
    if (last.end == range.begin && last.file == range.file && last.line == range.line) {
      last.end = range.end;
      return true;
    }
  }
  if (!ranges.push(range)) return fail(reader, "out of memory");
  return true;
}

// Runs a line program.  Each row covers the addresses up to the next row
// of its sequence; of rows at one address the last counts.  Only address,
// file and line matter for a lookup: the other registers are not kept.
UnitResult run_program(Reader& reader, const UnitHeader& unit, Cursor& program, LineTables& tables) {
  std::uint64_t address = 0;
  std::uint64_t file = 1;
  std::uint64_t line = 1;
  Row previous = {0, 0, 0};
  bool have_previous = false;
  while (program.remaining() > 0) {  // every turn consumes at least the opcode
    std::uint64_t opcode = program.u8();
    bool emit = false;
    bool end_sequence = false;
    if (opcode >= unit.opcode_base) {  // a special opcode
      std::uint64_t adjusted = opcode - unit.opcode_base;
      address += unit.min_instruction_length * (adjusted / unit.line_range);
      line += static_cast<std::uint64_t>(unit.line_base + static_cast<int>(adjusted % unit.line_range));
      emit = true;
    } else if (opcode == 0) {  // an extended opcode
      std::uint64_t length = program.uleb();
      if (!program.ok || length > program.remaining()) return UnitResult::malformed;
      Cursor extended = cursor(program.here(), static_cast<std::size_t>(length));
      program.skip(length);
      switch (length == 0 ? 0 : extended.u8()) {
        case 1:  // DW_LNE_end_sequence
          emit = end_sequence = true;
          break;
        case 2:  // DW_LNE_set_address
          if (length >= 2 && length <= 9) address = extended.fixed(length - 1);
          break;
        case 3: {  // DW_LNE_define_file (DWARF 2 to 4)
          std::size_t name_length = 0;
          const char* name = extended.string(&name_length);
          std::uint64_t directory = extended.uleb();
          if (name != nullptr && extended.ok &&
              !tables.files.push(FileEntry{name, name_length, directory, not_joined})) {
            fail(reader, "out of memory");
            return UnitResult::stop;
          }
          break;
        }
        default:  // DW_LNE_set_discriminator and vendor extensions
          break;
      }
    } else {  // a standard opcode
      switch (opcode) {
        case 1:  // DW_LNS_copy
          emit = true;
          break;
        case 2:  // DW_LNS_advance_pc
          address += unit.min_instruction_length * program.uleb();
          break;
        case 3:  // DW_LNS_advance_line
          line += program.sleb();
          break;
        case 4:  // DW_LNS_set_file
          file = program.uleb();
          break;
        case 5:  // DW_LNS_set_column
          program.uleb();
          break;
        case 6:   // DW_LNS_negate_stmt
        case 7:   // DW_LNS_set_basic_block
        case 10:  // DW_LNS_set_prologue_end
        case 11:  // DW_LNS_set_epilogue_begin
          break;
        case 8:  // DW_LNS_const_add_pc
          address += unit.min_instruction_length * ((255 - unit.opcode_base) / unit.line_range);
          break;
        case 9:  // DW_LNS_fixed_advance_pc
          address += program.u16();
          break;
        case 12:  // DW_LNS_set_isa
          program.uleb();
          break;
        default:  // unknown: skip its arguments as the header counts them
          for (unsigned i = 0; i < unit.standard_lengths[opcode - 1]; ++i) program.uleb();
          break;
      }
      if (!program.ok) return UnitResult::malformed;
    }
    if (!emit) continue;
    if (have_previous && previous.address < address && !add_range(reader, tables, previous, address))
      return UnitResult::stop;
    if (end_sequence) {
      have_previous = false;
      address = 0;
      file = 1;
      line = 1;
    } else {
      previous = Row{address, file, line};
      have_previous = true;
    }
  }
  return UnitResult::read;
}

// One line program: its header (versions 2 to 5), its tables, its program.
UnitResult read_unit(Reader& reader, Cursor unit, bool dwarf64, const DebugSections& debug, LineTables& tables) {
  tables.directories.count = 0;
  tables.files.count = 0;
  UnitHeader header;
  header.dwarf64 = dwarf64;
  header.version = unit.u16();
  if (!unit.ok || header.version < 2 || header.version > 5) return UnitResult::malformed;
  if (header.version >= 5) {
    unit.u8();  // address size: DW_LNE_set_address carries its own length
    unit.u8();  // segment selector size
  }
  std::uint64_t header_length = unit.fixed(dwarf64 ? 8 : 4);
  if (!unit.ok || header_length > unit.remaining()) return UnitResult::malformed;
  Cursor fields = cursor(unit.here(), static_cast<std::size_t>(header_length));
  unit.skip(header_length);
  Cursor program = cursor(unit.here(), unit.remaining());
  header.min_instruction_length = fields.u8();
  if (header.version >= 4) fields.u8();  // maximum operations per instruction: VLIW only
  fields.u8();                           // default is_stmt: any row serves a lookup
  header.line_base = static_cast<int>(fields.u8());
  if (header.line_base >= 128) header.line_base -= 256;
  header.line_range = fields.u8();
  header.opcode_base = fields.u8();
  if (!fields.ok || header.line_range == 0 || header.opcode_base == 0) return UnitResult::malformed;
  header.standard_lengths = fields.here();
  if (!fields.skip(header.opcode_base - 1)) return UnitResult::malformed;
  bool no_memory = false;
  bool tables_read = header.version >= 5 ? read_entry_table(fields, header, debug, false, tables, &no_memory) &&
                                               read_entry_table(fields, header, debug, true, tables, &no_memory)
                                         : read_old_tables(fields, tables, &no_memory);
  if (no_memory) {
    fail(reader, "out of memory");
    return UnitResult::stop;
  }
  if (!tables_read) return UnitResult::malformed;
  return run_program(reader, header, program, tables);
}

// All line programs of .debug_line.  A malformed program is skipped when
// its length still shows where the next begins.
const char* read_lines(Reader& reader, const DebugSections& debug) {
  LineTables tables = {{nullptr, 0, 0}, {nullptr, 0, 0}};
  Cursor all = cursor(debug.line.data, debug.line.size);
  bool malformed = false;
  while (all.remaining() > 0 && reader.failure == nullptr) {  // every turn consumes at least 4 bytes
    std::uint64_t length = all.u32();
    bool dwarf64 = false;
    if (length == 0xffffffff) {
      length = all.u64();
      dwarf64 = true;
    } else if (length >= 0xfffffff0) {
      malformed = true;
      break;
    }
    if (!all.ok || length > all.remaining()) {
      malformed = true;
      break;
    }
    Cursor unit = cursor(all.here(), static_cast<std::size_t>(length));
    all.skip(length);
    if (read_unit(reader, unit, dwarf64, debug, tables) == UnitResult::malformed) malformed = true;
  }
  tables.directories.release();
  tables.files.release();
  if (reader.failure != nullptr) return reader.failure;
  Buffer<LineRange>& ranges = reader.info->ranges;
  if (ranges.count == 0) return malformed ? "malformed line information" : "no line information";
  std::sort(ranges.items, ranges.items + ranges.count, RangeOrder());
  return nullptr;
}

}  // namespace detail

ExecutableInfo* read_executable_info(const unsigned char* image_file, std::size_t size, const char** problem) {
  const char* ignored = nullptr;
  if (problem == nullptr) problem = &ignored;
  *problem = nullptr;
  detail::Image image;
  if (const char* cause = detail::read_headers(image_file, size, &image)) {
    *problem = cause;
    return nullptr;
  }
  detail::DebugSections debug;
  detail::Found line = detail::find_section(image, ".debug_line", &debug.line);
  detail::Found line_str = detail::find_section(image, ".debug_line_str", &debug.line_str);
  detail::Found str = detail::find_section(image, ".debug_str", &debug.str);
  if (line == detail::Found::absent) {
    *problem = "no line information";
    return nullptr;
  }
  if (line == detail::Found::truncated || line_str == detail::Found::truncated || str == detail::Found::truncated) {
    *problem = "truncated file";
    return nullptr;
  }
  auto* info = static_cast<ExecutableInfo*>(std::calloc(1, sizeof(ExecutableInfo)));
  if (info == nullptr) {
    *problem = "out of memory";
    return nullptr;
  }
  info->image_base = image.image_base;
  // Names come from the file, but joining directories with file names can
  // multiply them: a corrupt file gets a bounded arena, offsets stay 32-bit.
  constexpr std::size_t arena_ceiling = 0xfff00000u;
  std::size_t limit =
      size < (arena_ceiling - (std::size_t{1} << 20)) / 4 ? size * 4 + (std::size_t{1} << 20) : arena_ceiling;
  detail::Reader reader = {info, limit, nullptr};
  const char* cause = detail::read_symbols(reader, image) ? detail::read_lines(reader, debug) : reader.failure;
  if (cause != nullptr) {
    free_executable_info(info);
    *problem = cause;
    return nullptr;
  }
  return info;
}

bool describe_address(const ExecutableInfo* info, std::uint64_t address, const char** function, const char** file,
                      int* line) {
  const char* found_function = nullptr;
  const char* found_file = nullptr;
  int found_line = 0;
  if (info != nullptr) {
    const detail::Symbol* symbols = info->symbols.items;
    std::size_t below =
        detail::count_at_or_below<detail::Symbol, &detail::Symbol::address>(symbols, info->symbols.count, address);
    if (below > 0 && address < symbols[below - 1].section_end)
      found_function = info->strings.items + symbols[below - 1].name;

    // The last range beginning at or below the address; ranges of
    // different sequences overlap only in corrupt files, so a short look
    // back suffices.
    const detail::LineRange* ranges = info->ranges.items;
    std::size_t next =
        detail::count_at_or_below<detail::LineRange, &detail::LineRange::begin>(ranges, info->ranges.count, address);
    for (int look = 0; look < 64 && next > 0; ++look) {
      const detail::LineRange& range = ranges[--next];
      if (address < range.end) {
        if (range.file != detail::no_string) found_file = info->strings.items + range.file;
        found_line = static_cast<int>(range.line);
        break;
      }
    }
  }
  if (function != nullptr) *function = found_function;
  if (file != nullptr) *file = found_file;
  if (line != nullptr) *line = found_line;
  return found_function != nullptr || found_file != nullptr || found_line != 0;
}

std::uint64_t image_base(const ExecutableInfo* info) { return info != nullptr ? info->image_base : 0; }

void free_executable_info(ExecutableInfo* info) {
  if (info == nullptr) return;
  info->strings.release();
  info->symbols.release();
  info->ranges.release();
  std::free(info);
}

}  // namespace rt::pe
