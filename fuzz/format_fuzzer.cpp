// The format parser over arbitrary format texts: a text is parsed or
// refused with a message, a parsed format's items stand inside it, and a
// record written through it (once parsed, once from the unit's cache) ends
// with status 0 or with a message.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

#include "console/format.hpp"
#include "console/io.hpp"
#include "console/unit.hpp"
#include "fuzz/harness.hpp"

namespace {

// Widths beyond this would only make the record large, not test more.
constexpr std::int32_t largest_width = 4096;

void check_items(const console::detail::ParsedFormat& format, std::size_t length) {
  FUZZ_CHECK(format.count <= length / 2 + 1, "%zu items in %zu bytes", format.count, length);
  for (std::size_t i = 0; i < format.count; ++i) {
    const console::detail::EditItem& item = format.items[i];
    switch (item.kind) {
      case console::detail::EditKind::text:
        FUZZ_CHECK(item.width == -1 || item.width > 0, "width %d", item.width);
        break;
      case console::detail::EditKind::fixed:
        FUZZ_CHECK(item.width > 0 && item.decimals >= 0, "f%d.%d", item.width, item.decimals);
        break;
      case console::detail::EditKind::literal:
        FUZZ_CHECK(item.bytes >= format.source && item.bytes + item.length <= format.source + format.source_length,
                   "a literal outside its format");
        break;
      case console::detail::EditKind::no_record_end:
        break;
    }
  }
}

bool small_widths(const console::detail::ParsedFormat& format) {
  for (std::size_t i = 0; i < format.count; ++i)
    if (format.items[i].width > largest_width || format.items[i].decimals > largest_width) return false;
  return true;
}

void write_record(const char* text, std::size_t length) {
  std::int32_t status = 0;
  console::StatementBlock io{.file = "fuzz", .line = 1, .unit = 6, .format = text, .format_length = length,
                             .iostat = &status};
  console::st_write(io);
  const float values[] = {8.333333f, -0.0004f, 1e12f};
  for (float value : values) {
    console::transfer_character_write(io, " Z\t= ", 5);
    console::transfer_real_write(io, &value);
  }
  console::st_write_done(io);
  FUZZ_CHECK(status == 0 || (io.message != nullptr && io.message[0] != '\0'), "status %d without a message", status);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The records go nowhere.
  int null = open("/dev/null", O_WRONLY);
  FUZZ_CHECK(null >= 0, "no /dev/null");
  dup2(null, 1);
  close(null);
  console::detail::close_all_units();
  console::detail::prepare_standard_units();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const char* text = reinterpret_cast<const char*>(data);
  auto [format, error] = console::detail::parse_format(text, size);
  if (format == nullptr) {
    FUZZ_CHECK(error != nullptr && error[0] != '\0', "refused without a message");
    return 0;
  }
  check_items(*format, size);
  bool writable = small_widths(*format);
  console::detail::free_format(format);
  if (writable) {
    write_record(text, size);
    write_record(text, size);
  }
  return 0;
}
