// Linked with --wrap=backtrace_qsort (runtime/elf/elf_trace.cmake).
// libbacktrace's sorts done by std::sort, word by word instead of its own
// byte swaps (bench/README.md has the gain); no allocation, no lock.
#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

using Compare = int (*)(const void*, const void*);

template <std::size_t Words>
struct [[gnu::may_alias]] Element {
  std::uint64_t words[Words];
};

template <std::size_t Words>
void sort_elements(void* base, std::size_t count, Compare compare) {
  auto* first = static_cast<Element<Words>*>(base);
  std::sort(first, first + count,
            [compare](const Element<Words>& a, const Element<Words>& b) { return compare(&a, &b) < 0; });
}

}  // namespace

extern "C" void __real_backtrace_qsort(void* base, std::size_t count, std::size_t size, Compare compare);

extern "C" void __wrap_backtrace_qsort(void* base, std::size_t count, std::size_t size, Compare compare) {
  constexpr std::size_t word = sizeof(std::uint64_t);
  if (reinterpret_cast<std::uintptr_t>(base) % alignof(std::uint64_t) == 0) {
    switch (size) {
      case 3 * word: return sort_elements<3>(base, count, compare);
      case 4 * word: return sort_elements<4>(base, count, compare);
      default: break;
    }
  }
  __real_backtrace_qsort(base, count, size, compare);
}
