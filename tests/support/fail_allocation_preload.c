/* Loaded with LD_PRELOAD into a program under test: fails the n-th
 * allocation that the program's own code makes (VELMOK_FAIL_ALLOCATION=n,
 * counted from 1) with ENOMEM, as an exhausted system would.  Allocations
 * made inside the C library on the program's behalf are left alone, so each
 * run proves one allocation site of the program.  The program's children
 * (the screen-clearing command) run without it. */
#define _GNU_SOURCE
#include <errno.h>
#include <link.h>
#include <stdint.h>
#include <stdlib.h>

extern void* __libc_malloc(size_t size);
extern void* __libc_calloc(size_t count, size_t size);
extern void* __libc_realloc(void* block, size_t size);

static long fail_at = -1;
static long counted = 0;
static uintptr_t code_begin = 0, code_end = 0;

/* The first object reported is the program itself: note its code. */
static int note_program_code(struct dl_phdr_info* info, size_t size, void* data) {
  (void)size;
  (void)data;
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)* header = &info->dlpi_phdr[i];
    if (header->p_type == PT_LOAD && (header->p_flags & PF_X)) {
      code_begin = info->dlpi_addr + header->p_vaddr;
      code_end = code_begin + header->p_memsz;
    }
  }
  return 1;
}

__attribute__((constructor)) static void start(void) {
  const char* n = getenv("VELMOK_FAIL_ALLOCATION");
  if (n != NULL) fail_at = strtol(n, NULL, 10);
  dl_iterate_phdr(note_program_code, NULL);
  unsetenv("LD_PRELOAD");
  unsetenv("VELMOK_FAIL_ALLOCATION");
}

static int fails(void* caller) {
  uintptr_t at = (uintptr_t)caller;
  if (at < code_begin || at >= code_end) return 0;
  if (++counted != fail_at) return 0;
  errno = ENOMEM;
  return 1;
}

void* malloc(size_t size) { return fails(__builtin_return_address(0)) ? NULL : __libc_malloc(size); }

void* calloc(size_t count, size_t size) {
  return fails(__builtin_return_address(0)) ? NULL : __libc_calloc(count, size);
}

void* realloc(void* block, size_t size) {
  return fails(__builtin_return_address(0)) ? NULL : __libc_realloc(block, size);
}
