// A small program over the run-time library, for the reports that the
// dialogue cannot reach on its own:
//   runtime_probe raise N        raises signal N
//   runtime_probe segfault       writes through a null pointer
//   runtime_probe divide         divides an integer by zero
//   runtime_probe out-of-memory  asks for more memory than there is
//   runtime_probe exhaust        takes all the memory that a limited address
//                                space allows, then asks for more
//   runtime_probe exhaust-quit   takes all that memory, then raises SIGQUIT (Linux)
//   runtime_probe end-of-input   reads a value from standard input past its end
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#ifndef _WIN32
#include <sys/mman.h>
#include <unistd.h>
#endif

#include "console/io.hpp"
#include "runtime/alloc.hpp"
#include "runtime/options.hpp"
#include "runtime/platform.hpp"

// Out of line, so that the compiler cannot see the zero and the null pointer.
extern "C" [[gnu::noinline]] int probe_divide(int divisor) {
  volatile int by = divisor;
  return 1000 / by;
}

extern "C" [[gnu::noinline]] void probe_segfault(volatile int* target) { *target = 1; }

// The stack that the reports will use, taken now: growing it later needs
// address space too.
[[gnu::noinline]] static void reserve_stack() {
  volatile char stack[256 * 1024];
  for (std::size_t i = 0; i < sizeof stack; i += 4096) stack[i] = 0;
}

// Takes memory until the system refuses more, in blocks of halving size
// down to a few bytes, and never gives it back: the blocks are chained, so
// that the compiler cannot leave the allocations out.  On Linux the pages
// of address space that the allocator leaves, too few for its own
// requests, are taken one by one as well: the trace library maps its
// memory a page at a time.
static void* volatile taken_memory = nullptr;

static void exhaust_memory() {
  reserve_stack();
  for (std::size_t size = std::size_t{1} << 24; size >= 16; size /= 2) {
    while (void* block = std::malloc(size)) {
      *static_cast<void**>(block) = taken_memory;
      taken_memory = block;
    }
  }
#ifndef _WIN32
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  while (mmap(nullptr, page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0) != MAP_FAILED) {
  }
#endif
}

extern "C" void probe_read() {
  float value = 0;
  console::StatementBlock io{.file = "probe", .line = 7, .unit = 5};
  console::st_read(io);
  console::transfer_real(io, &value);
  console::st_read_done(io);
}

int main(int argc, char* argv[]) {
  rt::set_options(7, rt::platform::run_time_options);
  const char* what = argc > 1 ? argv[1] : "";
  if (std::strcmp(what, "raise") == 0 && argc > 2) std::raise(std::atoi(argv[2]));
  if (std::strcmp(what, "segfault") == 0) probe_segfault(nullptr);
  // Not a tail call: main keeps its frame for the trace.
  if (std::strcmp(what, "divide") == 0) {
    volatile int quotient = probe_divide(0);
    return quotient;
  }
  if (std::strcmp(what, "out-of-memory") == 0) {
    // Larger than any address space, 32-bit ones included (half of a
    // 32-bit one can be had, under qemu too).
    volatile std::size_t too_much = SIZE_MAX - 4095;
    std::free(rt::xmalloc(too_much));
  }
  if (std::strcmp(what, "exhaust") == 0) {
    exhaust_memory();
    std::free(rt::xmalloc(1 << 20));
  }
#ifdef SIGQUIT
  if (std::strcmp(what, "exhaust-quit") == 0) {
    exhaust_memory();
    std::raise(SIGQUIT);
  }
#endif
  if (std::strcmp(what, "end-of-input") == 0) probe_read();
  return 0;
}
