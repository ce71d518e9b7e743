// The reader of function names and source lines of a Windows executable,
// run on Linux over file bytes: against the real cross-built velmok-win.exe
// (answers compared with the mingw-w64 binutils run as black boxes), over
// small PE images built here to reach every DWARF version and entry form,
// and over truncated and corrupted copies, which must never crash it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/executable_info.hpp"

#ifndef VELMOK_WINDOWS_EXE
#error "VELMOK_WINDOWS_EXE must name the cross-built executable"
#endif

// Refusing allocations: this program's malloc family forwards to the C
// library's, and while a test counts, refuses the n-th allocation and
// tracks the blocks not yet freed.  The sanitizer build keeps its own
// allocator, and skips the test that needs this.
#if !defined(__SANITIZE_ADDRESS__)
#define VELMOK_REFUSING_MALLOC 1
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void __libc_free(void* block);
}

namespace refusal {
bool counting = false;
long refuse_at = 0;  // counted from 1
long allocations = 0;
long outstanding = 0;
bool refuse() { return counting && ++allocations == refuse_at; }
}  // namespace refusal

extern "C" void* malloc(std::size_t size) noexcept {
  if (refusal::refuse()) return nullptr;
  void* block = __libc_malloc(size);
  if (refusal::counting && block != nullptr) ++refusal::outstanding;
  return block;
}
extern "C" void* calloc(std::size_t count, std::size_t size) noexcept {
  if (refusal::refuse()) return nullptr;
  void* block = __libc_calloc(count, size);
  if (refusal::counting && block != nullptr) ++refusal::outstanding;
  return block;
}
extern "C" void* realloc(void* block, std::size_t size) noexcept {
  if (refusal::refuse()) return nullptr;
  void* moved = __libc_realloc(block, size);
  if (refusal::counting && block == nullptr && moved != nullptr) ++refusal::outstanding;
  return moved;
}
extern "C" void free(void* block) noexcept {
  if (refusal::counting && block != nullptr) --refusal::outstanding;
  __libc_free(block);
}
#endif

namespace {

using Image = std::vector<unsigned char>;

struct InfoDeleter {
  void operator()(rt::pe::ExecutableInfo* info) const { rt::pe::free_executable_info(info); }
};
using InfoPtr = std::unique_ptr<rt::pe::ExecutableInfo, InfoDeleter>;

InfoPtr read_info(const Image& image, const char** problem) {
  return InfoPtr(rt::pe::read_executable_info(image.data(), image.size(), problem));
}

struct Description {
  bool found = false;
  const char* function = nullptr;
  const char* file = nullptr;
  int line = 0;
};

Description describe(const rt::pe::ExecutableInfo* info, std::uint64_t address) {
  Description d;
  d.found = rt::pe::describe_address(info, address, &d.function, &d.file, &d.line);
  return d;
}

std::string text_or_null(const char* text) { return text != nullptr ? text : "(null)"; }

bool ends_with(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// ---------------------------------------------------------------------------
// Building small PE images.

struct Bytes {
  std::vector<unsigned char> b;
  Bytes& u8(std::uint64_t v) {
    b.push_back(static_cast<unsigned char>(v));
    return *this;
  }
  Bytes& fixed(std::uint64_t v, int n) {
    for (int i = 0; i < n; ++i) u8(v >> (8 * i));
    return *this;
  }
  Bytes& u16(std::uint64_t v) { return fixed(v, 2); }
  Bytes& u32(std::uint64_t v) { return fixed(v, 4); }
  Bytes& u64(std::uint64_t v) { return fixed(v, 8); }
  Bytes& uleb(std::uint64_t v) {
    do {
      unsigned char byte = v & 0x7f;
      v >>= 7;
      u8(v != 0 ? byte | 0x80 : byte);
    } while (v != 0);
    return *this;
  }
  Bytes& sleb(std::int64_t v) {
    for (;;) {
      unsigned char byte = static_cast<unsigned char>(v & 0x7f);
      v >>= 7;
      bool done = (v == 0 && (byte & 0x40) == 0) || (v == -1 && (byte & 0x40) != 0);
      u8(done ? byte : byte | 0x80);
      if (done) return *this;
    }
  }
  Bytes& str(const std::string& s) {
    b.insert(b.end(), s.begin(), s.end());
    return u8(0);
  }
  Bytes& raw(const std::vector<unsigned char>& more) {
    b.insert(b.end(), more.begin(), more.end());
    return *this;
  }
  std::size_t size() const { return b.size(); }
};

// A string section: adds strings and gives their offsets.
struct StringSection {
  Bytes bytes;
  std::uint64_t add(const std::string& s) {
    std::uint64_t offset = bytes.size();
    bytes.str(s);
    return offset;
  }
};

struct SectionLayout {
  std::string name;
  std::uint32_t rva;
  std::uint32_t virtual_size;  // 0: the size of data
  std::vector<unsigned char> data;
};

struct SymbolLayout {
  std::string name;
  int section;  // 1-based; 0 undefined, -1 absolute
  std::uint32_t value;
  std::uint16_t type;
  std::uint8_t storage_class;
  int aux = 0;
};

struct PeLayout {
  bool pe32plus = true;
  std::uint64_t image_base = 0x140000000;
  std::vector<SectionLayout> sections;
  std::vector<SymbolLayout> symbols;
  bool symbol_table = true;
};

Image build_pe(const PeLayout& layout) {
  // The COFF string table: long section names and long symbol names.
  Bytes strings;
  strings.u32(0);
  auto long_name = [&](const std::string& name) {
    std::uint32_t offset = static_cast<std::uint32_t>(strings.size());
    strings.str(name);
    return offset;
  };
  const std::size_t optional_size = layout.pe32plus ? 240 : 224;
  const std::size_t headers = 0x40 + 24 + optional_size + 40 * layout.sections.size();
  std::size_t raw = (headers + 0x1ff) & ~std::size_t{0x1ff};
  Bytes table;
  std::vector<std::size_t> raw_offsets;
  for (const SectionLayout& s : layout.sections) {
    Bytes name;
    if (s.name.size() <= 8) {
      name.b.assign(s.name.begin(), s.name.end());
    } else {
      std::string reference = "/" + std::to_string(long_name(s.name));
      name.b.assign(reference.begin(), reference.end());
    }
    name.b.resize(8, 0);
    table.raw(name.b);
    table.u32(s.virtual_size != 0 ? s.virtual_size : s.data.size()).u32(s.rva).u32(s.data.size()).u32(raw);
    table.u32(0).u32(0).u16(0).u16(0).u32(0x40000040);
    raw_offsets.push_back(raw);
    raw += (s.data.size() + 15) & ~std::size_t{15};
  }
  Bytes symbols;
  std::size_t symbol_records = 0;
  for (const SymbolLayout& s : layout.symbols) {
    if (s.name.size() <= 8) {
      std::vector<unsigned char> name(s.name.begin(), s.name.end());
      name.resize(8, 0);
      symbols.raw(name);
    } else {
      symbols.u32(0).u32(long_name(s.name));
    }
    symbols.u32(s.value).u16(static_cast<std::uint16_t>(s.section)).u16(s.type).u8(s.storage_class).u8(s.aux);
    for (int i = 0; i < s.aux; ++i) symbols.raw(std::vector<unsigned char>(18, 0xee));
    symbol_records += 1 + s.aux;
  }
  std::uint32_t size = static_cast<std::uint32_t>(strings.size());
  for (int i = 0; i < 4; ++i) strings.b[i] = static_cast<unsigned char>(size >> (8 * i));

  Bytes file;
  file.u16(0x5a4d);
  file.b.resize(0x3c, 0);
  file.u32(0x40);
  file.u32(0x00004550).u16(0x8664).u16(layout.sections.size()).u32(0);
  file.u32(layout.symbol_table ? raw : 0).u32(layout.symbol_table ? symbol_records : 0);
  file.u16(optional_size).u16(0x22);
  Bytes optional;
  if (layout.pe32plus) {
    optional.u16(0x20b);
    optional.b.resize(24, 0);
    optional.u64(layout.image_base);
  } else {
    optional.u16(0x10b);
    optional.b.resize(28, 0);
    optional.u32(layout.image_base);
  }
  optional.b.resize(optional_size, 0);
  file.raw(optional.b).raw(table.b);
  for (std::size_t i = 0; i < layout.sections.size(); ++i) {
    file.b.resize(raw_offsets[i], 0);
    file.raw(layout.sections[i].data);
  }
  file.b.resize(raw, 0);
  if (layout.symbol_table) file.raw(symbols.b).raw(strings.b);
  return file.b;
}

// Line program writing, with the usual GCC header values.
constexpr int line_base = -5;
constexpr int line_range = 14;

struct Program {
  Bytes p;
  Program& set_address(std::uint64_t a) {
    p.u8(0).uleb(9).u8(2).u64(a);
    return *this;
  }
  Program& copy() {
    p.u8(1);
    return *this;
  }
  Program& advance_pc(std::uint64_t n) {
    p.u8(2).uleb(n);
    return *this;
  }
  Program& advance_line(std::int64_t n) {
    p.u8(3).sleb(n);
    return *this;
  }
  Program& set_file(std::uint64_t n) {
    p.u8(4).uleb(n);
    return *this;
  }
  Program& special(int address_advance, int line_advance, int opcode_base = 13) {
    p.u8((line_advance - line_base) + line_range * address_advance + opcode_base);
    return *this;
  }
  Program& end_sequence() {
    p.u8(0).uleb(1).u8(1);
    return *this;
  }
};

// The fields after header_length up to the standard opcode lengths.
Bytes standard_fields(int version, int opcode_base = 13) {
  Bytes f;
  f.u8(1);                    // minimum instruction length
  if (version >= 4) f.u8(1);  // maximum operations per instruction
  f.u8(1).u8(static_cast<unsigned char>(line_base)).u8(line_range).u8(opcode_base);
  const unsigned char lengths[] = {0, 1, 1, 1, 1, 0, 0, 0, 1, 0, 0, 1};
  for (int i = 1; i < opcode_base; ++i) f.u8(i <= 12 ? lengths[i - 1] : 2);
  return f;
}

// A whole unit: unit length, version, (address and segment sizes),
// header_length, the header rest, the program.
Bytes unit(int version, bool dwarf64, const Bytes& header_rest, const Bytes& program) {
  Bytes body;
  body.u16(version);
  if (version >= 5) body.u8(8).u8(0);
  body.fixed(header_rest.size(), dwarf64 ? 8 : 4);
  body.raw(header_rest.b).raw(program.b);
  Bytes whole;
  if (dwarf64)
    whole.u32(0xffffffff).u64(body.size());
  else
    whole.u32(body.size());
  return whole.raw(body.b);
}

constexpr std::uint64_t base = 0x140000000;

PeLayout layout_with_debug(const Bytes& debug_line, const StringSection& line_str, const StringSection& str) {
  PeLayout layout;
  layout.sections.push_back({".text", 0x1000, 0x8000, std::vector<unsigned char>(0x200, 0xcc)});
  layout.sections.push_back({".rdata", 0xa000, 0x100, std::vector<unsigned char>(0x100, 0)});
  layout.sections.push_back({".debug_line", 0x10000, 0, debug_line.b});
  layout.sections.push_back({".debug_line_str", 0x20000, 0, line_str.bytes.b});
  layout.sections.push_back({".debug_str", 0x30000, 0, str.bytes.b});
  layout.symbols = {
      {"crtfile", -2, 0, 0, 103, 1},                      // a file record with its auxiliary name
      {"alpha", 1, 0x0, 0x20, 2},                         // short name
      {"a_function_with_a_long_name", 1, 0x10, 0x20, 2},  // in the string table
      {"static_8", 1, 0x1d, 0x20, 3, 1},                  // exactly 8 characters, file-local, one aux record
      {"data_sym", 1, 0x30, 0x00, 2},                     // not a function
      {"undefsym", 0, 0x0, 0x20, 2},                      // undefined
      {"beta", 1, 0x2000, 0x20, 2},                       // at 0x3000
      {"beta_alias", 1, 0x2000, 0x20, 3},                 // an alias: the external name wins
      {"rdfunc", 2, 0x10, 0x20, 3},
      {"past_end", 2, 0x100, 0x20, 2},  // at the section end: dropped
  };
  return layout;
}

// A DWARF 3 program over x.c and inc/y.h, with define_file and the address
// and line opcodes.
Bytes dwarf3_unit(int version) {
  Bytes rest = standard_fields(version);
  rest.str("inc").u8(0);                                                             // include directories
  rest.str("x.c").uleb(0).uleb(0).uleb(0).str("y.h").uleb(1).uleb(0).uleb(0).u8(0);  // files
  Program p;
  p.set_address(base + 0x1000).advance_line(9).copy();                 // 0x1000: x.c:10
  p.special(4, 1);                                                     // 0x1004: x.c:11
  p.set_file(2).advance_pc(8).advance_line(-3).copy();                 // 0x100c: inc/y.h:8
  p.p.u8(8);                                                           // const_add_pc: +17
  p.special(0, 2);                                                     // 0x101d: inc/y.h:10
  p.p.u8(9).u16(0x20);                                                 // fixed_advance_pc: 0x103d
  p.p.u8(0).uleb(1 + 4 + 3).u8(3).str("z.c").uleb(1).uleb(0).uleb(0);  // define_file 3
  p.set_file(3).copy();                                                // 0x103d: inc/z.c:10
  p.p.u8(0).uleb(2).u8(4).u8(7);                                       // set_discriminator
  p.p.u8(0).uleb(3).u8(0x80).u8(1).u8(2);                              // a vendor extension
  p.p.u8(5).uleb(3).u8(6).u8(7).u8(10).u8(11).u8(12).uleb(0);          // column, flags, isa
  p.advance_pc(3).end_sequence();                                      // up to 0x1040
  // Code the linker dropped: left at address 0.
  p.set_address(0).copy().advance_pc(0x40).end_sequence();
  // Rows at one address: the last counts.
  p.set_address(base + 0x2000).advance_line(4).copy().advance_line(2).copy().advance_pc(4).end_sequence();
  return unit(version, false, rest, p.p);
}

TEST(ExecutableInfo, ReadsDwarf2To4LinePrograms) {
  for (int version : {2, 3, 4}) {
    SCOPED_TRACE(version);
    StringSection line_str, str;
    Image image = build_pe(layout_with_debug(dwarf3_unit(version), line_str, str));
    const char* problem = "unset";
    InfoPtr info = read_info(image, &problem);
    ASSERT_NE(info, nullptr) << problem;
    EXPECT_EQ(problem, nullptr);
    EXPECT_EQ(rt::pe::image_base(info.get()), base);
    struct Expect {
      std::uint64_t address;
      const char* file;
      int line;
    };
    for (Expect e : {Expect{0x1000, "x.c", 10}, Expect{0x1003, "x.c", 10}, Expect{0x1004, "x.c", 11},
                     Expect{0x100b, "x.c", 11}, Expect{0x100c, "inc/y.h", 8}, Expect{0x101c, "inc/y.h", 8},
                     Expect{0x101d, "inc/y.h", 10}, Expect{0x103c, "inc/y.h", 10}, Expect{0x103d, "inc/z.c", 10},
                     Expect{0x103f, "inc/z.c", 10}, Expect{0x1040, nullptr, 0}, Expect{0x0fff, nullptr, 0},
                     Expect{0x2000, "x.c", 7}, Expect{0x2003, "x.c", 7}, Expect{0x2004, nullptr, 0}}) {
      SCOPED_TRACE(e.address);
      Description d = describe(info.get(), base + e.address);
      EXPECT_EQ(text_or_null(d.file), text_or_null(e.file));
      EXPECT_EQ(d.line, e.line);
    }
  }
}

TEST(ExecutableInfo, ReadsFunctionSymbols) {
  StringSection line_str, str;
  Image image = build_pe(layout_with_debug(dwarf3_unit(3), line_str, str));
  InfoPtr info = read_info(image, nullptr);
  ASSERT_NE(info, nullptr);
  struct Expect {
    std::uint64_t address;
    const char* function;
  };
  for (Expect e : {Expect{0x1000, "alpha"}, Expect{0x100f, "alpha"}, Expect{0x1010, "a_function_with_a_long_name"},
                   Expect{0x101c, "a_function_with_a_long_name"}, Expect{0x101d, "static_8"},
                   Expect{0x1030, "static_8"}, Expect{0x2fff, "static_8"}, Expect{0x3000, "beta"},
                   Expect{0x8fff, "beta"}, Expect{0x9000, nullptr}, Expect{0xa00f, nullptr}, Expect{0xa010, "rdfunc"},
                   Expect{0xa0ff, "rdfunc"}, Expect{0xa100, nullptr}, Expect{0x0fff, nullptr}, Expect{0x0, nullptr}}) {
    SCOPED_TRACE(e.address);
    Description d = describe(info.get(), base + e.address);
    EXPECT_EQ(text_or_null(d.function), text_or_null(e.function));
  }
  Description outside = describe(info.get(), 0x10);
  EXPECT_FALSE(outside.found);
  EXPECT_EQ(outside.function, nullptr);
  EXPECT_EQ(outside.file, nullptr);
  EXPECT_EQ(outside.line, 0);
  Description inside = describe(info.get(), base + 0x1004);
  EXPECT_TRUE(inside.found);
  // Null output pointers are allowed.
  EXPECT_TRUE(rt::pe::describe_address(info.get(), base + 0x1004, nullptr, nullptr, nullptr));
  EXPECT_FALSE(rt::pe::describe_address(nullptr, base + 0x1004, nullptr, nullptr, nullptr));
}

// DWARF 5: directory and file entry formats with every form a producer
// may use, in 32-bit and 64-bit DWARF, and relative names joined with the
// directory and the compilation directory.
Bytes dwarf5_units(StringSection& line_str, StringSection& str) {
  Bytes debug_line;

  {  // line_strp directories; string, udata and MD5 (data16) file entries.
    Bytes rest = standard_fields(5);
    rest.u8(1).uleb(1).uleb(0x1f);  // DW_LNCT_path, DW_FORM_line_strp
    rest.uleb(2).u32(line_str.add("/comp")).u32(line_str.add("src"));
    rest.u8(3).uleb(1).uleb(0x08).uleb(2).uleb(0x0f).uleb(5).uleb(0x1e);
    rest.uleb(3);
    rest.str("main.c").uleb(0).raw(std::vector<unsigned char>(16, 0xab));
    rest.str("util.c").uleb(1).raw(std::vector<unsigned char>(16, 0xcd));
    rest.str("/abs/h.h").uleb(1).raw(std::vector<unsigned char>(16, 0xef));
    Program p;
    p.set_address(base + 0x3000).set_file(0).advance_line(2).copy();
    p.set_file(1).advance_line(17).advance_pc(0x10).copy();
    p.set_file(2).advance_line(-13).advance_pc(0x10).copy();
    p.advance_pc(0x10).end_sequence();
    debug_line.raw(unit(5, false, rest, p.p).b);
  }
  {  // strp and string directories; data1/2/4/8, block and a vendor content.
    Bytes rest = standard_fields(5);
    rest.u8(1).uleb(1).uleb(0x0e);  // DW_FORM_strp
    rest.uleb(3).u32(str.add("/d0")).u32(str.add("/d1/")).u32(str.add("C:\\win"));
    rest.u8(6).uleb(1).uleb(0x1f).uleb(2).uleb(0x05).uleb(3).uleb(0x06).uleb(4).uleb(0x07);
    rest.uleb(0x2001).uleb(0x09).uleb(0x2002).uleb(0x0b);
    rest.uleb(3);
    rest.u32(line_str.add("b.c")).u16(1).u32(0x12345678).u64(99).uleb(3).u8(1).u8(2).u8(3).u8(7);
    rest.u32(line_str.add("w.c")).u16(2).u32(0).u64(0).uleb(0).u8(0);
    rest.u32(line_str.add("D:/x/abs.c")).u16(1).u32(0).u64(0).uleb(1).u8(9).u8(0);
    Program p;
    p.set_address(base + 0x3100).set_file(0).copy();
    p.set_file(1).advance_pc(8).copy();
    p.set_file(2).advance_pc(8).copy();
    p.set_file(7).advance_pc(8).copy();  // no such file: a line without a file
    p.advance_pc(8).end_sequence();
    debug_line.raw(unit(5, false, rest, p.p).b);
  }
  {  // 64-bit DWARF: 8-byte line_strp and strp; data4 directory index; block1/2/4 and flag.
    Bytes rest = standard_fields(5);
    rest.u8(2).uleb(1).uleb(0x1f).uleb(0x2003).uleb(0x0a);
    rest.uleb(2).u64(line_str.add("/w64")).u8(2).u8(0).u8(0).u64(line_str.add("rel")).u8(0);
    rest.u8(5).uleb(1).uleb(0x0e).uleb(2).uleb(0x06).uleb(0x2004).uleb(0x03).uleb(0x2005).uleb(0x04);
    rest.uleb(0x2006).uleb(0x0c);
    rest.uleb(1).u64(str.add("deep.c")).u32(1).u16(1).u8(0).u32(0).u8(1);
    Program p;
    p.set_address(base + 0x3200).set_file(0).advance_line(41).copy().advance_pc(4).end_sequence();
    debug_line.raw(unit(5, true, rest, p.p).b);
  }
  {  // A string index form would need .debug_info: this program is skipped, the others stay.
    Bytes rest = standard_fields(5);
    rest.u8(1).uleb(1).uleb(0x1a).uleb(1).u8(0);
    rest.u8(1).uleb(1).uleb(0x08).uleb(1).str("skipped.c");
    Program p;
    p.set_address(base + 0x3300).copy().advance_pc(4).end_sequence();
    debug_line.raw(unit(5, false, rest, p.p).b);
  }
  {  // DWARF 4 with a 14th standard opcode of two arguments, which the reader does not know.
    Bytes rest = standard_fields(4, 14);
    rest.str("/four").u8(0).str("f.c").uleb(1).uleb(0).uleb(0).u8(0);
    Program p;
    p.set_address(base + 0x3400).advance_line(4).copy();
    p.p.u8(13).uleb(1000).uleb(70000);
    p.special(2, 3, 14);  // 0x3402: line 8
    p.advance_pc(2).end_sequence();
    debug_line.raw(unit(4, false, rest, p.p).b);
  }
  return debug_line;
}

TEST(ExecutableInfo, ReadsDwarf5EntryFormats) {
  StringSection line_str, str;
  Image image = build_pe(layout_with_debug(dwarf5_units(line_str, str), line_str, str));
  const char* problem = nullptr;
  InfoPtr info = read_info(image, &problem);
  ASSERT_NE(info, nullptr) << problem;
  struct Expect {
    std::uint64_t address;
    const char* file;
    int line;
  };
  for (Expect e : {Expect{0x3000, "/comp/main.c", 3}, Expect{0x3010, "/comp/src/util.c", 20},
                   Expect{0x301f, "/comp/src/util.c", 20}, Expect{0x3020, "/abs/h.h", 7}, Expect{0x302f, "/abs/h.h", 7},
                   Expect{0x3030, nullptr, 0}, Expect{0x3100, "/d1/b.c", 1}, Expect{0x3108, "C:\\win/w.c", 1},
                   Expect{0x3110, "D:/x/abs.c", 1}, Expect{0x3118, nullptr, 1}, Expect{0x3200, "/w64/rel/deep.c", 42},
                   Expect{0x3203, "/w64/rel/deep.c", 42}, Expect{0x3300, nullptr, 0}, Expect{0x3400, "/four/f.c", 5},
                   Expect{0x3402, "/four/f.c", 8}, Expect{0x3404, nullptr, 0}}) {
    SCOPED_TRACE(e.address);
    Description d = describe(info.get(), base + e.address);
    EXPECT_EQ(text_or_null(d.file), text_or_null(e.file));
    EXPECT_EQ(d.line, e.line);
  }
}

TEST(ExecutableInfo, ReadsPe32Images) {
  StringSection line_str, str;
  Bytes rest = standard_fields(3);
  rest.u8(0).str("p.c").uleb(0).uleb(0).uleb(0).u8(0);
  Program p;
  p.p.u8(0).uleb(5).u8(2).u32(0x401000);
  p.advance_line(5).copy().advance_pc(16).end_sequence();
  PeLayout layout = layout_with_debug(unit(3, false, rest, p.p), line_str, str);
  layout.pe32plus = false;
  layout.image_base = 0x400000;
  Image image = build_pe(layout);
  InfoPtr info = read_info(image, nullptr);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(rt::pe::image_base(info.get()), 0x400000u);
  Description d = describe(info.get(), 0x401008);
  EXPECT_EQ(text_or_null(d.function), "alpha");
  EXPECT_EQ(text_or_null(d.file), "p.c");
  EXPECT_EQ(d.line, 6);
}

TEST(ExecutableInfo, WithoutLineTableThereIsNoLineInformation) {
  PeLayout layout;
  layout.sections.push_back({".text", 0x1000, 0x100, std::vector<unsigned char>(0x100, 0xcc)});
  layout.symbols = {{"alpha", 1, 0, 0x20, 2}};
  for (bool symbols : {true, false}) {
    layout.symbol_table = symbols;
    Image image = build_pe(layout);
    const char* problem = nullptr;
    EXPECT_EQ(read_info(image, &problem), nullptr);
    EXPECT_STREQ(problem, "no line information");
  }
  // A line table with no rows at all is no line information either.
  StringSection line_str, str;
  Image empty = build_pe(layout_with_debug(Bytes{}, line_str, str));
  const char* problem = nullptr;
  EXPECT_EQ(read_info(empty, &problem), nullptr);
  EXPECT_STREQ(problem, "no line information");
}

TEST(ExecutableInfo, WithoutSymbolTableLinesStillResolve) {
  StringSection line_str, str;
  PeLayout layout = layout_with_debug(dwarf3_unit(3), line_str, str);
  // Without any symbol table there is no string table either, so the
  // long name of .debug_line cannot be resolved.
  layout.symbol_table = false;
  Image image = build_pe(layout);
  const char* problem = nullptr;
  EXPECT_EQ(read_info(image, &problem), nullptr);
  EXPECT_STREQ(problem, "no line information");
  // An empty symbol table, followed by its string table.
  layout.symbol_table = true;
  layout.symbols.clear();
  image = build_pe(layout);
  InfoPtr info = read_info(image, &problem);
  ASSERT_NE(info, nullptr) << problem;
  Description d = describe(info.get(), base + 0x1004);
  EXPECT_EQ(d.function, nullptr);
  EXPECT_EQ(text_or_null(d.file), "x.c");
  EXPECT_EQ(d.line, 11);
}

TEST(ExecutableInfo, MalformedLineTablesAreReported) {
  StringSection line_str, str;
  Bytes bad;
  bad.u32(2).u16(9);  // version 9
  Image image = build_pe(layout_with_debug(bad, line_str, str));
  const char* problem = nullptr;
  EXPECT_EQ(read_info(image, &problem), nullptr);
  EXPECT_STREQ(problem, "malformed line information");
  // A line range of zero would divide by zero.
  Bytes rest = standard_fields(3);
  rest.b[3] = 0;
  rest.u8(0).u8(0);
  Program p;
  p.set_address(base + 0x1000).special(1, 1).advance_pc(1).end_sequence();
  image = build_pe(layout_with_debug(unit(3, false, rest, p.p), line_str, str));
  EXPECT_EQ(read_info(image, &problem), nullptr);
  EXPECT_STREQ(problem, "malformed line information");
}

TEST(ExecutableInfo, NonPeBuffersAreRejected) {
  const char* problem = nullptr;
  EXPECT_EQ(rt::pe::read_executable_info(nullptr, 0, &problem), nullptr);
  EXPECT_STREQ(problem, "not a PE file");
  const char script[] = "#!/bin/sh\necho velmok\n";
  Image text(std::begin(script), std::end(script));
  problem = nullptr;
  EXPECT_EQ(read_info(text, &problem), nullptr);
  EXPECT_STREQ(problem, "not a PE file");
  Image elf = {0x7f, 'E', 'L', 'F', 2, 1, 1, 0};
  elf.resize(4096, 0);
  problem = nullptr;
  EXPECT_EQ(read_info(elf, &problem), nullptr);
  EXPECT_STREQ(problem, "not a PE file");
  // MZ, but no PE header where e_lfanew points.
  Image dos(4096, 0);
  dos[0] = 'M';
  dos[1] = 'Z';
  dos[0x3c] = 0x80;
  problem = nullptr;
  EXPECT_EQ(read_info(dos, &problem), nullptr);
  EXPECT_STREQ(problem, "not a PE file");
  dos[0x3d] = 0x40;  // e_lfanew beyond the file
  problem = nullptr;
  EXPECT_EQ(read_info(dos, &problem), nullptr);
  EXPECT_STREQ(problem, "truncated file");
  Image two = {'M', 'Z'};
  problem = nullptr;
  EXPECT_EQ(read_info(two, &problem), nullptr);
  EXPECT_STREQ(problem, "truncated file");
  // A null problem pointer is allowed.
  EXPECT_EQ(read_info(text, nullptr), nullptr);
}

// The small images with every version and form, cut at every length and
// with bytes flipped anywhere: null with a cause, or readable answers.
TEST(ExecutableInfo, SurvivesDamagedSmallImages) {
  StringSection line_str, str;
  Bytes debug_line = dwarf5_units(line_str, str);
  debug_line.raw(dwarf3_unit(2).b).raw(dwarf3_unit(3).b).raw(dwarf3_unit(4).b);
  const Image image = build_pe(layout_with_debug(debug_line, line_str, str));
  ASSERT_NE(read_info(image, nullptr), nullptr);
  // Half the flips go to the line programs.
  std::size_t line_programs =
      std::search(image.begin(), image.end(), debug_line.b.begin(), debug_line.b.end()) - image.begin();
  ASSERT_LT(line_programs, image.size());
  std::map<std::string, int> outcomes;
  auto check = [&](const Image& damaged) {
    const char* problem = nullptr;
    InfoPtr info = read_info(damaged, &problem);
    ++outcomes[problem != nullptr ? problem : "read"];
    if (info == nullptr) {
      ASSERT_NE(problem, nullptr);
      return;
    }
    for (std::uint64_t a = base + 0xff0; a < base + 0x3500; a += 29) {
      Description d = describe(info.get(), a);
      if (d.function != nullptr) (void)std::strlen(d.function);
      if (d.file != nullptr) (void)std::strlen(d.file);
    }
  };
  for (std::size_t length = 0; length < image.size(); ++length) {
    Image cut(image.begin(), image.begin() + length);
    check(cut);
    if (HasFatalFailure()) return;
  }
  std::mt19937_64 random(99);
  const int variants = 20000;
  for (int v = 0; v < variants; ++v) {
    Image damaged = image;
    int flips = 1 + static_cast<int>(random() % 4);
    for (int f = 0; f < flips; ++f) {
      std::size_t at = random() % 2 == 0 ? random() % damaged.size() : line_programs + random() % debug_line.size();
      damaged[at] ^= static_cast<unsigned char>(1 + random() % 255);
    }
    SCOPED_TRACE(v);
    check(damaged);
    if (HasFatalFailure()) return;
  }
  std::string tally;
  for (const auto& [outcome, count] : outcomes) tally += "  " + outcome + ": " + std::to_string(count) + "\n";
  std::printf("%zu cut and %d corrupted small images:\n%s", image.size(), variants, tally.c_str());
}

// Refuses each allocation of a reading in turn: every refusal must give
// null with "out of memory", and leave no block behind.
void expect_every_refusal_handled(const Image& image, long* allocation_count) {
#if VELMOK_REFUSING_MALLOC
  for (long n = 1; n < 100000; ++n) {
    refusal::refuse_at = n;
    refusal::allocations = 0;
    refusal::outstanding = 0;
    refusal::counting = true;
    const char* problem = nullptr;
    rt::pe::ExecutableInfo* info = rt::pe::read_executable_info(image.data(), image.size(), &problem);
    bool read = info != nullptr;
    if (read) (void)describe(info, base + 0x1004);
    rt::pe::free_executable_info(info);
    refusal::counting = false;
    SCOPED_TRACE(n);
    ASSERT_EQ(refusal::outstanding, 0);
    if (refusal::allocations < n) {  // nothing was refused: the reading is whole
      ASSERT_TRUE(read) << problem;
      *allocation_count = n - 1;
      return;
    }
    ASSERT_FALSE(read);
    ASSERT_STREQ(problem, "out of memory");
  }
  FAIL() << "too many allocations";
#else
  (void)image;
  (void)allocation_count;
#endif
}

TEST(ExecutableInfo, EveryRefusedAllocationIsOutOfMemory) {
#if !VELMOK_REFUSING_MALLOC
  GTEST_SKIP() << "the sanitizer build keeps its own malloc";
#endif
  StringSection line_str, str;
  Image image = build_pe(layout_with_debug(dwarf3_unit(3), line_str, str));
  long allocations = 0;
  expect_every_refusal_handled(image, &allocations);
  EXPECT_GT(allocations, 3);
}

// ---------------------------------------------------------------------------
// The real cross-built executable.

std::string run_command(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[65536];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  pclose(pipe);
  return output;
}

struct SectionRow {
  std::string name;
  std::uint64_t size = 0;
  std::uint64_t vma = 0;
  std::uint64_t file_offset = 0;
};

struct FunctionRow {
  std::uint64_t address;
  std::uint64_t section_end;
  std::string name;
};

// What the binutils of the cross compiler say about the executable.
struct Binutils {
  std::vector<SectionRow> sections;
  std::vector<FunctionRow> functions;  // sorted by address
  std::uint64_t symbol_table = 0;
};

Binutils ask_binutils(const std::string& exe) {
  Binutils answer;
  std::istringstream headers(run_command("x86_64-w64-mingw32-objdump -h '" + exe + "' 2>/dev/null"));
  std::string line;
  while (std::getline(headers, line)) {
    std::istringstream fields(line);
    int index;
    SectionRow row;
    std::uint64_t lma;
    if (!(fields >> index >> row.name >> std::hex >> row.size >> row.vma >> lma >> row.file_offset)) continue;
    if (index != static_cast<int>(answer.sections.size())) continue;
    answer.sections.push_back(row);
  }
  // objdump -t: [  2](sec  1)(fl 0x00)(ty   20)(scl   3) (nx 1) 0x0000000000000000 name
  std::istringstream symbols(run_command("x86_64-w64-mingw32-objdump -t '" + exe + "' 2>/dev/null"));
  while (std::getline(symbols, line)) {
    int section = 0;
    unsigned flags = 0, type = 0, storage = 0, aux = 0;
    unsigned long long value = 0;
    int consumed = 0;
    if (std::sscanf(line.c_str(), "[%*d](sec %d)(fl 0x%x)(ty %x)(scl %u) (nx %u) 0x%llx %n", &section, &flags, &type,
                    &storage, &aux, &value, &consumed) < 6 ||
        consumed == 0)
      continue;
    if ((storage != 2 && storage != 3) || (type & 0x30) != 0x20 || section < 1 ||
        section > static_cast<int>(answer.sections.size()))
      continue;
    const SectionRow& s = answer.sections[section - 1];
    answer.functions.push_back({s.vma + value, s.vma + s.size, line.substr(consumed)});
  }
  std::sort(answer.functions.begin(), answer.functions.end(),
            [](const FunctionRow& a, const FunctionRow& b) { return a.address < b.address; });
  return answer;
}

// The names of the functions addr2line's symbol table rule gives: those at
// the greatest address at or below, if inside their section.
std::set<std::string> expected_functions(const Binutils& binutils, std::uint64_t address) {
  std::set<std::string> names;
  auto after = std::upper_bound(binutils.functions.begin(), binutils.functions.end(), address,
                                [](std::uint64_t a, const FunctionRow& f) { return a < f.address; });
  if (after == binutils.functions.begin()) return names;
  std::uint64_t at = std::prev(after)->address;
  for (auto f = std::prev(after);; --f) {
    if (f->address != at) break;
    if (address < f->section_end) names.insert(f->name);
    if (f == binutils.functions.begin()) break;
  }
  return names;
}

class ExecutableInfoWindowsExe : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::ifstream in(VELMOK_WINDOWS_EXE, std::ios::binary);
    if (!in) return;
    exe_ = new Image(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    binutils_ = new Binutils(ask_binutils(VELMOK_WINDOWS_EXE));
  }
  static void TearDownTestSuite() {
    delete exe_;
    delete binutils_;
    exe_ = nullptr;
    binutils_ = nullptr;
  }
  void SetUp() override {
    if (exe_ == nullptr)
      GTEST_SKIP() << VELMOK_WINDOWS_EXE
                   << " does not exist: build it with cmake --preset windows && cmake --build --preset windows";
  }
  // Skips when the binutils gave nothing (they come with the cross compiler).
  bool have_binutils() const { return !binutils_->sections.empty() && !binutils_->functions.empty(); }
  const SectionRow* section(const std::string& name) const {
    for (const SectionRow& s : binutils_->sections)
      if (s.name == name) return &s;
    return nullptr;
  }
  std::uint64_t function_address(const std::string& name) const {
    for (const FunctionRow& f : binutils_->functions)
      if (f.name == name) return f.address;
    return 0;
  }

  static Image* exe_;
  static Binutils* binutils_;
};

Image* ExecutableInfoWindowsExe::exe_ = nullptr;
Binutils* ExecutableInfoWindowsExe::binutils_ = nullptr;

int count_lines(const char* path) {
  std::ifstream in(path);
  if (!in) return -1;
  int lines = 0;
  std::string line;
  while (std::getline(in, line)) ++lines;
  return lines;
}

TEST_F(ExecutableInfoWindowsExe, ResolvesTheProgramsFunctions) {
  if (!have_binutils()) GTEST_SKIP() << "x86_64-w64-mingw32-objdump gave no answer";
  const char* problem = nullptr;
  InfoPtr info = read_info(*exe_, &problem);
  ASSERT_NE(info, nullptr) << problem;
  EXPECT_EQ(rt::pe::image_base(info.get()), 0x140000000u);
  struct Known {
    const char* function;
    const char* file;
  };
  for (Known k : {Known{"chislo", "converter/sub.cpp"}, Known{"chislointeger", "converter/sub.cpp"},
                  Known{"velmok", "converter/velmok.cpp"}, Known{"main", "converter/main.cpp"}}) {
    SCOPED_TRACE(k.function);
    std::uint64_t entry = function_address(k.function);
    ASSERT_NE(entry, 0u);
    for (std::uint64_t offset : {0, 4, 8}) {
      Description d = describe(info.get(), entry + offset);
      EXPECT_TRUE(d.found);
      EXPECT_EQ(text_or_null(d.function), k.function);
      EXPECT_TRUE(ends_with(text_or_null(d.file), k.file)) << text_or_null(d.file);
      EXPECT_GE(d.line, 1);
      int lines = count_lines(d.file);
      if (lines > 0) {
        EXPECT_LE(d.line, lines);
      }
    }
  }
}

// The line rows as objdump decodes them: "name line 0xaddress [view] [x]",
// with line "-" at the end of a sequence.  Each row covers the addresses
// up to the next row of its sequence; of rows at one address the last.
struct DecodedRange {
  std::uint64_t begin;
  std::uint64_t end;
  std::string name;
  int line;
};

std::vector<DecodedRange> decoded_line_ranges(const std::string& exe) {
  std::vector<DecodedRange> ranges;
  std::istringstream rows(run_command("x86_64-w64-mingw32-objdump --dwarf=decodedline -w '" + exe + "' 2>/dev/null"));
  std::string row;
  bool open = false;
  DecodedRange previous{};
  while (std::getline(rows, row)) {
    std::istringstream fields(row);
    std::string name, line, address;
    if (!(fields >> name >> line >> address) || address.rfind("0x", 0) != 0) continue;
    std::uint64_t at = std::stoull(address, nullptr, 16);
    if (open && previous.begin < at) ranges.push_back({previous.begin, at, previous.name, previous.line});
    open = line != "-";
    previous = {at, 0, name, open ? std::atoi(line.c_str()) : 0};
  }
  std::sort(ranges.begin(), ranges.end(),
            [](const DecodedRange& a, const DecodedRange& b) { return a.begin < b.begin; });
  return ranges;
}

const DecodedRange* find_range(const std::vector<DecodedRange>& ranges, std::uint64_t address) {
  auto after = std::upper_bound(ranges.begin(), ranges.end(), address,
                                [](std::uint64_t a, const DecodedRange& r) { return a < r.begin; });
  if (after == ranges.begin() || address >= std::prev(after)->end) return nullptr;
  return &*std::prev(after);
}

std::string base_name(const std::string& path) {
  std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Every 5th byte of .text: the row against objdump's decoding of the line
// table, the full file name against addr2line, the function against
// objdump's symbol table.
TEST_F(ExecutableInfoWindowsExe, AgreesWithBinutils) {
  const SectionRow* text = have_binutils() ? section(".text") : nullptr;
  if (text == nullptr) GTEST_SKIP() << "x86_64-w64-mingw32-objdump gave no answer";
  std::vector<DecodedRange> decoded = decoded_line_ranges(VELMOK_WINDOWS_EXE);
  ASSERT_GT(decoded.size(), 1000u);
  InfoPtr info = read_info(*exe_, nullptr);
  ASSERT_NE(info, nullptr);
  std::vector<std::uint64_t> addresses;
  for (std::uint64_t a = text->vma; a < text->vma + text->size; a += 5) addresses.push_back(a);
  std::string list = testing::TempDir() + "executable_info_addresses.txt";
  {
    std::ofstream out(list);
    for (std::uint64_t a : addresses) out << std::hex << "0x" << a << "\n";
  }
  std::istringstream answers(
      run_command("x86_64-w64-mingw32-addr2line -e '" + std::string(VELMOK_WINDOWS_EXE) + "' < '" + list + "'"));
  std::remove(list.c_str());

  std::size_t with_line = 0, row_mismatches = 0, full_names = 0, name_mismatches = 0, addr2line_differs = 0;
  std::size_t function_mismatches = 0;
  for (std::uint64_t a : addresses) {
    Description d = describe(info.get(), a);

    const DecodedRange* row = find_range(decoded, a);
    std::string want = row != nullptr ? row->name + ":" + std::to_string(row->line) : "??:0";
    std::string got =
        d.file != nullptr ? base_name(d.file) + ":" + std::to_string(d.line) : "??:" + std::to_string(d.line);
    if (row != nullptr) ++with_line;
    if (got != want && ++row_mismatches <= 10)
      ADD_FAILURE() << std::hex << "0x" << a << std::dec << ": objdump " << want << ", reader " << got;

    // addr2line names the whole path.  It differs from the line table on
    // a few addresses: in the padding after a sequence it reports a
    // neighbouring row, and for some rows the compilation unit's file.
    std::string answer;
    ASSERT_TRUE(std::getline(answers, answer)) << "addr2line answered fewer addresses";
    std::size_t discriminator = answer.find(" (discriminator");
    if (discriminator != std::string::npos) answer.resize(discriminator);
    std::size_t colon = answer.rfind(':');
    ASSERT_NE(colon, std::string::npos) << answer;
    std::string file = answer.substr(0, colon);
    int line = std::atoi(answer.substr(colon + 1).c_str());
    if (d.file != nullptr && base_name(file) == base_name(d.file) && line == d.line) {
      ++full_names;
      if (file != d.file && ++name_mismatches <= 10)
        ADD_FAILURE() << std::hex << "0x" << a << std::dec << ": addr2line " << file << ", reader " << d.file;
    } else if (d.file != nullptr || line != 0) {
      ++addr2line_differs;
    }

    std::set<std::string> functions = expected_functions(*binutils_, a);
    bool function_ok = d.function == nullptr ? functions.empty() : functions.count(d.function) == 1;
    if (!function_ok && ++function_mismatches <= 10)
      ADD_FAILURE() << std::hex << "0x" << a << std::dec << ": reader " << text_or_null(d.function) << ", objdump "
                    << (functions.empty() ? "(none)" : *functions.begin());
  }
  EXPECT_EQ(row_mismatches, 0u);
  EXPECT_EQ(name_mismatches, 0u);
  EXPECT_EQ(function_mismatches, 0u);
  EXPECT_GT(with_line, addresses.size() / 3);  // the rest is run-time code of mingw-w64 without line rows
  EXPECT_GT(full_names, with_line * 9 / 10);
  EXPECT_LT(addr2line_differs, addresses.size() / 50);
  std::printf(
      "%zu addresses: %zu rows as objdump decodes them, %zu full names as addr2line gives them "
      "(%zu answers of addr2line off the line table), %zu functions as in objdump's symbol table\n",
      addresses.size(), with_line, full_names, addr2line_differs, addresses.size());
}

TEST_F(ExecutableInfoWindowsExe, EveryRefusedAllocationIsOutOfMemory) {
#if !VELMOK_REFUSING_MALLOC
  GTEST_SKIP() << "the sanitizer build keeps its own malloc";
#endif
  long allocations = 0;
  expect_every_refusal_handled(*exe_, &allocations);
  EXPECT_GT(allocations, 10);
  std::printf("each of the %ld allocations of a reading refused in turn\n", allocations);
}

// What strip leaves: no line table, so nothing to describe lines with.
TEST_F(ExecutableInfoWindowsExe, AStrippedCopyHasNoLineInformation) {
  for (std::string option : {"--strip-all", "--strip-debug"}) {
    SCOPED_TRACE(option);
    std::string stripped = testing::TempDir() + "executable_info_stripped.exe";
    std::remove(stripped.c_str());
    run_command("x86_64-w64-mingw32-strip " + option + " -o '" + stripped + "' '" + VELMOK_WINDOWS_EXE + "' 2>&1");
    std::ifstream in(stripped, std::ios::binary);
    if (!in) GTEST_SKIP() << "x86_64-w64-mingw32-strip made no copy";
    Image image{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::remove(stripped.c_str());
    ASSERT_GT(image.size(), 1000u);
    const char* problem = nullptr;
    EXPECT_EQ(read_info(image, &problem), nullptr);
    EXPECT_STREQ(problem, "no line information");
  }
}

// A parse of a damaged image: null with a cause, or answers whose strings
// can be read.  The sanitizer build checks every access.  Tallies the
// outcomes, to show how deep the damage let the reading go.
using Outcomes = std::map<std::string, int>;

void expect_sane(const Image& image, const std::vector<std::uint64_t>& probes, Outcomes& outcomes) {
  const char* problem = nullptr;
  InfoPtr info = read_info(image, &problem);
  ++outcomes[problem != nullptr ? problem : "read"];
  if (info == nullptr) {
    ASSERT_NE(problem, nullptr);
    ASSERT_GT(std::strlen(problem), 0u);
    return;
  }
  ASSERT_EQ(problem, nullptr);
  for (std::uint64_t a : probes) {
    Description d = describe(info.get(), a);
    if (d.function != nullptr) (void)std::strlen(d.function);
    if (d.file != nullptr) (void)std::strlen(d.file);
    ASSERT_GE(d.line, 0);
  }
}

std::string describe_outcomes(const Outcomes& outcomes) {
  std::string text;
  for (const auto& [outcome, count] : outcomes) text += "  " + outcome + ": " + std::to_string(count) + "\n";
  return text;
}

std::vector<std::uint64_t> probe_addresses(const Binutils& binutils) {
  std::vector<std::uint64_t> probes = {0, 0x140000000, 0x140001000, UINT64_MAX};
  for (std::size_t i = 0; i < binutils.functions.size(); i += binutils.functions.size() / 16 + 1)
    probes.push_back(binutils.functions[i].address + 3);
  return probes;
}

TEST_F(ExecutableInfoWindowsExe, SurvivesTruncatedCopies) {
  std::vector<std::size_t> lengths;
  for (std::size_t n = 0; n < 1200 && n < exe_->size(); n += 3) lengths.push_back(n);
  for (std::size_t i = 0; i < 200; ++i) lengths.push_back(exe_->size() * i / 200);
  for (const SectionRow& s : binutils_->sections)
    for (std::size_t edge : {s.file_offset, s.file_offset + s.size})
      for (std::size_t d = 0; d < 3; ++d)
        if (edge >= d) lengths.push_back(edge - d);
  lengths.push_back(exe_->size() - 1);
  std::vector<std::uint64_t> probes = probe_addresses(*binutils_);
  Outcomes outcomes;
  for (std::size_t length : lengths) {
    SCOPED_TRACE(length);
    Image copy(exe_->begin(), exe_->begin() + std::min(length, exe_->size()));
    expect_sane(copy, probes, outcomes);
    if (testing::Test::HasFatalFailure()) return;
  }
  std::printf("%zu truncated copies:\n%s", lengths.size(), describe_outcomes(outcomes).c_str());
}

// The 32-bit field at a file offset.
void put_u32(Image& image, std::size_t offset, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) image[offset + i] = static_cast<unsigned char>(value >> (8 * i));
}
std::uint32_t get_u32(const Image& image, std::size_t offset) {
  std::uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value |= std::uint32_t{image[offset + i]} << (8 * i);
  return value;
}

// The file offset of the header of a section, by its index.
std::size_t section_header_offset(const Image& image, std::size_t index) {
  std::size_t pe = get_u32(image, 0x3c);
  std::size_t optional_size = image[pe + 20] | (image[pe + 21] << 8);
  return pe + 24 + optional_size + 40 * index;
}

// .debug_line and .debug_line_str cut short inside the file: their sizes
// in the section headers shrunk, which cuts line programs anywhere.
TEST_F(ExecutableInfoWindowsExe, SurvivesTruncatedLineSections) {
  std::vector<std::uint64_t> probes = probe_addresses(*binutils_);
  Image copy = *exe_;
  std::size_t runs = 0;
  Outcomes outcomes;
  for (const char* name : {".debug_line", ".debug_line_str"}) {
    std::size_t index = 0;
    while (index < binutils_->sections.size() && binutils_->sections[index].name != name) ++index;
    ASSERT_LT(index, binutils_->sections.size()) << name;
    std::size_t header = section_header_offset(copy, index);
    std::uint32_t virtual_size = get_u32(copy, header + 8);
    std::mt19937 random(7);
    for (int i = 0; i < 300; ++i) {
      std::uint32_t size = i < 100 ? static_cast<std::uint32_t>(i) : random() % virtual_size;
      put_u32(copy, header + 8, size == 0 ? 1 : size);
      SCOPED_TRACE(size);
      expect_sane(copy, probes, outcomes);
      ++runs;
      if (testing::Test::HasFatalFailure()) return;
    }
    put_u32(copy, header + 8, virtual_size);
  }
  std::printf("%zu copies with a line section cut short:\n%s", runs, describe_outcomes(outcomes).c_str());
}

struct Region {
  std::size_t begin;
  std::size_t end;
};

// Copies with 1 to 8 random bytes flipped inside the given regions (a
// fixed seed), each read and probed; the bytes are put back after each.
void corrupt_copies(const Image& exe, const std::vector<Region>& regions, std::uint64_t seed, int variants,
                    const std::vector<std::uint64_t>& probes) {
  Image copy = exe;
  std::mt19937_64 random(seed);
  Outcomes outcomes;
  for (int v = 0; v < variants; ++v) {
    const Region& r = regions[random() % regions.size()];
    int flips = 1 + static_cast<int>(random() % 8);
    std::vector<std::pair<std::size_t, unsigned char>> saved;
    for (int f = 0; f < flips; ++f) {
      std::size_t at = r.begin + random() % (r.end - r.begin);
      saved.push_back({at, copy[at]});
      copy[at] ^= static_cast<unsigned char>(1 + random() % 255);
    }
    SCOPED_TRACE(v);
    expect_sane(copy, probes, outcomes);
    if (testing::Test::HasFatalFailure()) return;
    for (auto it = saved.rbegin(); it != saved.rend(); ++it) copy[it->first] = it->second;
  }
  EXPECT_EQ(copy, exe);
  std::printf("%d corrupted copies:\n%s", variants, describe_outcomes(outcomes).c_str());
}

// The headers, section table, symbol table and string table.
TEST_F(ExecutableInfoWindowsExe, SurvivesCorruptedHeadersAndSymbols) {
  std::size_t pe = get_u32(*exe_, 0x3c);
  std::size_t symbols = get_u32(*exe_, pe + 12);
  ASSERT_GT(symbols, 0u);
  std::vector<Region> regions = {{0, section_header_offset(*exe_, binutils_->sections.size())},
                                 {symbols, exe_->size()}};
  corrupt_copies(*exe_, regions, 20240611, 1500, probe_addresses(*binutils_));
}

// The line programs (their first headers most often, where a flipped byte
// changes most) and the strings they name.
TEST_F(ExecutableInfoWindowsExe, SurvivesCorruptedLineSections) {
  std::vector<Region> regions;
  for (const char* name : {".debug_line", ".debug_line_str"}) {
    const SectionRow* s = section(name);
    ASSERT_NE(s, nullptr) << name;
    regions.push_back({s->file_offset, s->file_offset + s->size});
  }
  regions.push_back({regions[0].begin, regions[0].begin + 200});
  corrupt_copies(*exe_, regions, 20240612, 1500, probe_addresses(*binutils_));
}

}  // namespace
