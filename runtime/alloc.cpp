#include "runtime/alloc.hpp"

#include <cerrno>
#include <cstdlib>
#include <new>

#include "runtime/bytes.hpp"
#include "runtime/errors.hpp"

namespace rt {

void* xmalloc(std::size_t size) {
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block == nullptr) os_error_report("Memory allocation failed");
  return block;
}

void* xcalloc(std::size_t count, std::size_t size) {
  void* block = std::calloc(count == 0 ? 1 : count, size == 0 ? 1 : size);
  if (block == nullptr) os_error_report("Allocating cleared memory failed");
  return block;
}

void* xrealloc(void* block, std::size_t size) {
  void* grown = std::realloc(block, size == 0 ? 1 : size);
  if (grown == nullptr) os_error_report("Memory allocation failure in xrealloc");
  return grown;
}

void* xmallocarray(std::size_t count, std::size_t size) {
  std::size_t bytes = 0;
  if (__builtin_mul_overflow(count, size, &bytes)) {
    errno = ENOMEM;
    os_error_report("Integer overflow in xmallocarray");
  }
  void* block = std::malloc(bytes == 0 ? 1 : bytes);
  if (block == nullptr) os_error_report("Memory allocation failed in xmallocarray");
  return block;
}

char* fc_strdup(const char* text, std::size_t length) {
  while (length > 0 && text[length - 1] == ' ') --length;
  char* copy = static_cast<char*>(std::malloc(length + 1));
  if (copy == nullptr) os_error_report("Memory allocation failed in fc_strdup");
  copy_bytes(copy, text, length);
  copy[length] = '\0';
  return copy;
}

}  // namespace rt

// Whatever the C++ library allocates on the program's behalf takes the same
// road: a failure is reported and ends the process instead of throwing.
void* operator new(std::size_t size) { return rt::xmalloc(size); }
void* operator new[](std::size_t size) { return rt::xmalloc(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return rt::xmalloc(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return rt::xmalloc(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
