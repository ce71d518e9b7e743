// Proofs over every binary32 value, split over all cores:
//   - the f15.3 field of every one of the 2^32 bit patterns is the field
//     that the layout rules give for its exact decimal value;
//   - every finite value's shortest round-trip text (std::to_chars) reads
//     back through the decimal conversion to the same bits;
//   - that text cut to 12 bytes, as a typed value line is, reads through
//     the free-form scan of an internal record to the exact reference's
//     value of the cut text, or fails where the cut text is no number.
// Prints the count of values checked and of differences for each, and
// ends with status 1 when there is any difference.
//
//   exhaustive_proofs [SLICE [SLICES]]   only slice SLICE (0 to SLICES-1,
//                                        default 64) of the bit patterns
#include <atomic>
#include <bit>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "console/decimal.hpp"
#include "console/fixed_field.hpp"
#include "tests/support/exact_decimal.hpp"
#include "tests/reference/fast_exact.hpp"
#include "tests/support/internal_read.hpp"

namespace {

// `checked` is added to once per chunk of bit patterns, not per value, so
// that the threads do not contend for its cache line.
struct Proof {
  const char* name;
  std::atomic<std::uint64_t> checked{0};
  std::atomic<std::uint64_t> differences{0};
};

Proof field_proof{"f15.3 field of every bit pattern"};
Proof round_trip_proof{"shortest text of every finite value reads back"};
Proof cut_text_proof{"shortest text cut to 12 bytes reads to the exact value"};
std::mutex report_lock;

void difference(Proof& proof, std::uint32_t bits, const std::string& what) {
  if (proof.differences++ < 10) {
    std::lock_guard lock(report_lock);
    std::printf("  %s: %08x: %s\n", proof.name, bits, what.c_str());
  }
}

std::string expected_field(std::uint32_t bits) {
  bool negative = (bits >> 31) != 0;
  std::uint32_t magnitude_bits = bits & 0x7FFFFFFFu;
  if (magnitude_bits > 0x7F800000u) return "            NaN";
  if (magnitude_bits == 0x7F800000u) return negative ? "      -Infinity" : "       Infinity";
  float magnitude = std::bit_cast<float>(magnitude_bits);
  // 10^15 and more has 16 integer digits or more: no f15.3 field holds it.
  if (magnitude >= 1e15f) return std::string(15, '*');
  return reference::fixed_field_layout(reference::fast_fixed_digits(magnitude, 3), negative, 15, 3, true, false);
}

void prove_field(std::uint32_t bits) {
  char field[15];
  console::detail::format_fixed(field, std::bit_cast<float>(bits), 15, 3, {.minus_on_zero = true, .plus_sign = false});
  std::string expected = expected_field(bits);
  if (std::string_view(field, 15) != expected)
    difference(field_proof, bits, "'" + std::string(field, 15) + "', expected '" + expected + "'");
}

// Both text proofs check every finite value: returns whether `bits` is one.
bool prove_texts(std::uint32_t bits) {
  if ((bits & 0x7F800000u) == 0x7F800000u) return false;
  float value = std::bit_cast<float>(bits);
  char text[32];
  std::size_t length = static_cast<std::size_t>(std::to_chars(text, text + sizeof text, value).ptr - text);

  float read = 0.0f;
  if (!console::detail::decimal_to_binary32(text, length, read) || std::bit_cast<std::uint32_t>(read) != bits)
    difference(round_trip_proof, bits, std::string(text, length) + " reads as " + std::to_string(read));

  char buffer[12];
  std::memset(buffer, ' ', sizeof buffer);
  std::size_t cut = length < sizeof buffer ? length : sizeof buffer;
  std::memcpy(buffer, text, cut);
  std::string_view typed(text, cut);
  bool negative = typed[0] == '-';
  std::uint32_t expected = reference::fast_nearest_binary32_bits(typed.substr(negative ? 1 : 0));
  bool number = expected != 0x7FC00000u;
  testing_support::RealRead scanned = testing_support::read_real_from_record(std::string_view(buffer, sizeof buffer));
  bool ok = scanned.status == 0;
  if (number && !(ok && scanned.bits == (expected | (negative ? 0x80000000u : 0))))
    difference(cut_text_proof, bits, std::string(typed) + (ok ? " reads as another value" : " is refused"));
  if (!number && ok) difference(cut_text_proof, bits, std::string(typed) + " is no number, but it reads");
  return true;
}

}  // namespace

int main(int argc, char* argv[]) {
  std::uint64_t slices = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 64;
  bool sliced = argc > 1;
  std::uint64_t slice = sliced ? std::strtoull(argv[1], nullptr, 10) : 0;
  if (slices == 0 || slices > (std::uint64_t{1} << 32) || slice >= slices) {
    std::fprintf(stderr, "usage: %s [SLICE [SLICES]]\n", argv[0]);
    return 2;
  }
  constexpr std::uint64_t all = std::uint64_t{1} << 32;
  std::uint64_t first = sliced ? all / slices * slice : 0;
  std::uint64_t end = sliced ? (slice + 1 == slices ? all : first + all / slices) : all;
  std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each line as it comes, also into a file
  unsigned threads = std::thread::hardware_concurrency();
  if (threads == 0) threads = 1;
  std::printf("bit patterns %08llx to %08llx, %u threads\n", static_cast<unsigned long long>(first),
              static_cast<unsigned long long>(end - 1), threads);

  auto start = std::chrono::steady_clock::now();
  constexpr std::uint64_t chunk = 1 << 16;
  std::atomic<std::uint64_t> next{first};
  std::vector<std::thread> workers;
  for (unsigned t = 0; t < threads; ++t) {
    workers.emplace_back([&] {
      for (std::uint64_t from; (from = next.fetch_add(chunk)) < end;) {
        std::uint64_t to = from + chunk < end ? from + chunk : end;
        std::uint64_t finite = 0;
        for (std::uint64_t pattern = from; pattern < to; ++pattern) {
          prove_field(static_cast<std::uint32_t>(pattern));
          finite += prove_texts(static_cast<std::uint32_t>(pattern));
        }
        field_proof.checked += to - from;
        round_trip_proof.checked += finite;
        cut_text_proof.checked += finite;
      }
    });
  }
  for (std::thread& worker : workers) worker.join();
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  bool all_agree = true;
  for (const Proof* proof : {&field_proof, &round_trip_proof, &cut_text_proof}) {
    std::printf("%s: %llu values checked, %llu differences\n", proof->name,
                static_cast<unsigned long long>(proof->checked.load()),
                static_cast<unsigned long long>(proof->differences.load()));
    all_agree = all_agree && proof->differences == 0;
  }
  std::printf("%.1f s\n", seconds);
  return all_agree ? 0 : 1;
}
