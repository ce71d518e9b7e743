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
    rt::StatementBlock io{.file = "velmok", .line = 16, .internal = buffer.data(), .internal_length = buffer.size()};
    rt::st_read(io);
    rt::transfer_real(io, &value);
    rt::st_read_done(io);
    benchmark::DoNotOptimize(value);
  }
}
BENCHMARK(read_statement)->Name("read/free-form statement, 12-byte field");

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
BENCHMARK(read_trim_from_chars)->Name("read/trim + std::from_chars");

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
    rt::close_all_units();
    rt::prepare_standard_units();
  }
  ~DisplayOnNull() {
    rt::close_all_units();
    dup2(saved_, 1);
    close(saved_);
    rt::prepare_standard_units();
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
    rt::StatementBlock io{.file = "velmok", .line = 104, .unit = 6, .format = format.data(),
                          .format_length = format.size()};
    rt::st_write(io);
    rt::transfer_character_write(io, active_part.data(), active_part.size());
    rt::transfer_real_write(io, &value);
    rt::st_write_done(io);
  }
}
BENCHMARK(record_statement)->Name("record/result record (a, f15.3)");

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

void record_to_chars_write(benchmark::State& state) {
  bench::Cycle values(bench::field_values());
  DisplayOnNull display;
  char text[64];
  for (auto _ : state) {
    auto result = std::to_chars(text, text + sizeof text, static_cast<double>(values.next()), std::chars_format::fixed, 3);
    write_record(text, static_cast<std::size_t>(result.ptr - text));
  }
}
BENCHMARK(record_to_chars_write)->Name("record/std::to_chars + write");

void record_snprintf_write(benchmark::State& state) {
  bench::Cycle values(bench::field_values());
  DisplayOnNull display;
  char text[64];
  for (auto _ : state) {
    int length = std::snprintf(text, sizeof text, "%.3f", static_cast<double>(values.next()));
    write_record(text, static_cast<std::size_t>(length));
  }
}
BENCHMARK(record_snprintf_write)->Name("record/snprintf + write");

[[maybe_unused]] const bool compared_read =
    bench::compare("read/free-form statement, 12-byte field", {"read/trim + std::from_chars"});
[[maybe_unused]] const bool compared_record = bench::compare(
    "record/result record (a, f15.3)", {"record/std::to_chars + write", "record/snprintf + write"});

}  // namespace
