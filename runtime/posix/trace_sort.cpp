// Linked with --wrap=backtrace_qsort (runtime/CMakeLists.txt).
// The sort of the trace library.  libbacktrace sorts the program's symbol
// table and the line and function tables of each compile unit that a trace
// passes through with a quicksort of its own that swaps elements one byte
// at a time: most of the first trace's time went there, on the symbol table
// of a statically linked program above all.  Through the wrap,
// libbacktrace's calls come here and sort with std::sort, which moves the
// elements word by word.  Like libbacktrace's own, it allocates nothing and
// takes no lock, so the fatal-signal handler may run it.
#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

using Compare = int (*)(const void*, const void*);

// An element of `Words` 64-bit words, whatever libbacktrace's type of it.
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
  // Every table libbacktrace sorts has elements of three or four aligned
  // words; anything else takes its own sort.
  if (reinterpret_cast<std::uintptr_t>(base) % alignof(std::uint64_t) == 0) {
    switch (size) {
      case 3 * word: return sort_elements<3>(base, count, compare);
      case 4 * word: return sort_elements<4>(base, count, compare);
      default: break;
    }
  }
  __real_backtrace_qsort(base, count, size, compare);
}
