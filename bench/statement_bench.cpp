// Whole statements of the console layer, beside the bare library calls that
// do their work: the free-form read of a typed value from its 12-byte field
// (as chislo reads it) against trimming the field and std::from_chars, and
// a result record on standard output against the same bytes made with
// std::to_chars or snprintf and handed to one write().  Standard output is
// /dev/null while a record benchmark runs: an unbuffered stream, one write
// per record, as on a terminal.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string_view>
#include <vector>

#include "bench/comparisons.hpp"
#include "bench/values.hpp"
#include "console/io.hpp"
#include "console/unit.hpp"

namespace {

constexpr const char* read_statement_name = "read/free-form statement, 12-byte field";
constexpr const char* read_from_chars_name = "read/trim + std::from_chars";
constexpr const char* record_statement_name = "record/result record (a, f15.3)";
constexpr const char* record_to_chars_name = "record/std::to_chars + write";
constexpr const char* record_snprintf_name = "record/snprintf + write";

// The typed values in their 12-byte fields, padded with blanks.
std::vector<std::string> fields() {
  std::vector<std::string> result;
  for (const std::string& text : bench::typed_values()) result.push_back(text + std::string(12 - text.size(), ' '));
  return result;
}

void read_statement(benchmark::State& state) {
  std::vector<std::string> all = fields();
  bench::Cycle buffers(all);
  float value = 0;
  for (auto _ : state) {
    const std::string& buffer = buffers.next();
    console::StatementBlock io{.file = "velmok", .line = 16, .internal = buffer.data(),
                               .internal_length = buffer.size()};
    console::st_read(io);
    console::transfer_real(io, &value);
    console::st_read_done(io);
    benchmark::DoNotOptimize(value);
  }
}
BENCHMARK(read_statement)->Name(read_statement_name);

void read_trim_from_chars(benchmark::State& state) {
  std::vector<std::string> all = fields();
  bench::Cycle buffers(all);
  float value = 0;
  for (auto _ : state) {
    const std::string& buffer = buffers.next();
    std::size_t length = buffer.size();
    while (length > 0 && buffer[length - 1] == ' ') --length;
    auto result = std::from_chars(buffer.data(), buffer.data() + length, value);
    benchmark::DoNotOptimize(result);
    benchmark::DoNotOptimize(value);
  }
}
BENCHMARK(read_trim_from_chars)->Name(read_from_chars_name);

// Standard output on /dev/null for the life of the object, with the
// standard units prepared anew for it, as the run-time initialisation
// prepares them; then both put back.
class DisplayOnNull {
 public:
  DisplayOnNull() {
    std::cout.flush();
    std::fflush(stdout);
    saved_ = dup(1);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    close(null);
    console::detail::close_all_units();
    console::detail::prepare_standard_units();
  }
  ~DisplayOnNull() {
    console::detail::close_all_units();
    dup2(saved_, 1);
    close(saved_);
    console::detail::prepare_standard_units();
  }
  DisplayOnNull(const DisplayOnNull&) = delete;
  DisplayOnNull& operator=(const DisplayOnNull&) = delete;

 private:
  int saved_;
};

constexpr std::string_view active_part = " Активная часть Z\t= ";

void record_statement(benchmark::State& state) {
  bench::Cycle values(bench::field_values());
  DisplayOnNull display;
  constexpr std::string_view format = "(a, f15.3)";
  for (auto _ : state) {
    float value = values.next();
    console::StatementBlock io{.file = "velmok", .line = 104, .unit = 6, .format = format.data(),
                               .format_length = format.size()};
    console::st_write(io);
    console::transfer_character_write(io, active_part.data(), active_part.size());
    console::transfer_real_write(io, &value);
    console::st_write_done(io);
  }
}
BENCHMARK(record_statement)->Name(record_statement_name);

// The record's bytes, with the value right-aligned in 15 bytes, in one write.
void write_record(const char* text, std::size_t length) {
  char record[64];
  std::memcpy(record, active_part.data(), active_part.size());
  std::size_t at = active_part.size();
  std::memset(record + at, ' ', 15 - length);
  std::memcpy(record + at + 15 - length, text, length);
  record[at + 15] = '\n';
  benchmark::DoNotOptimize(write(1, record, at + 16));
}

template <bench::LibraryConversion convert>
void record_library_write(benchmark::State& state) {
  bench::Cycle values(bench::field_values());
  DisplayOnNull display;
  char text[64];
  for (auto _ : state) write_record(text, convert(text, values.next()));
}
BENCHMARK(record_library_write<bench::to_chars_fixed_3>)->Name(record_to_chars_name);
BENCHMARK(record_library_write<bench::snprintf_fixed_3>)->Name(record_snprintf_name);

[[maybe_unused]] const bool compared_read = bench::compare(read_statement_name, {read_from_chars_name});
[[maybe_unused]] const bool compared_record =
    bench::compare(record_statement_name, {record_to_chars_name, record_snprintf_name});

}  // namespace
