/* Loaded with LD_PRELOAD into a program under test: fails the n-th
 * allocation that the program's own code makes (VELMOK_FAIL_ALLOCATION=n,
 * counted from 1) with ENOMEM, as an exhausted system would.  Allocations
 * made inside the C library on the program's behalf are left alone, so each
 * run proves one allocation site of the program.
 *
 * The stack trace's library, linked into the program, takes its memory with
 * mmap: VELMOK_FAIL_MMAP=n fails the n-th mmap call of the program's own
 * code and every later one, as memory that stays exhausted would, and
 * VELMOK_COUNT_MMAP=path writes the number of those calls to that file at
 * exit; VELMOK_COUNT_ALLOCATIONS=path writes the number of the program's
 * allocations.  The program's children (the screen-clearing command) run without
 * any of it. */
#define _GNU_SOURCE
#include <errno.h>
#include <link.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

extern void* __libc_malloc(size_t size);
extern void* __libc_calloc(size_t count, size_t size);
extern void* __libc_realloc(void* block, size_t size);

static long fail_at = -1;
static long counted = 0;
static long fail_mmap_from = -1;
static long mmaps = 0;
static char count_path[4096];
static char allocations_path[4096];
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

static long number_from(const char* name) {
  const char* n = getenv(name);
  return n != NULL ? strtol(n, NULL, 10) : -1;
}

__attribute__((constructor)) static void start(void) {
  fail_at = number_from("VELMOK_FAIL_ALLOCATION");
  fail_mmap_from = number_from("VELMOK_FAIL_MMAP");
  const char* path = getenv("VELMOK_COUNT_MMAP");
  if (path != NULL && strlen(path) < sizeof count_path) strcpy(count_path, path);
  path = getenv("VELMOK_COUNT_ALLOCATIONS");
  if (path != NULL && strlen(path) < sizeof allocations_path) strcpy(allocations_path, path);
  dl_iterate_phdr(note_program_code, NULL);
  unsetenv("LD_PRELOAD");
  unsetenv("VELMOK_FAIL_ALLOCATION");
  unsetenv("VELMOK_FAIL_MMAP");
  unsetenv("VELMOK_COUNT_MMAP");
  unsetenv("VELMOK_COUNT_ALLOCATIONS");
}

static void write_count(const char* path, long count) {
  if (path[0] == '\0') return;
  FILE* file = fopen(path, "w");
  if (file == NULL) return;
  fprintf(file, "%ld\n", count);
  fclose(file);
}

__attribute__((destructor)) static void finish(void) {
  write_count(count_path, mmaps);
  write_count(allocations_path, counted);
}

static int from_program(void* caller) {
  uintptr_t at = (uintptr_t)caller;
  return at >= code_begin && at < code_end;
}

static int fails(void* caller) {
  if (!from_program(caller)) return 0;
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

/* The system call itself: the C library's mmap is the one taken out here. */
void* mmap(void* address, size_t length, int protection, int flags, int fd, off_t offset) {
  if (from_program(__builtin_return_address(0)) && ++mmaps >= fail_mmap_from && fail_mmap_from > 0) {
    errno = ENOMEM;
    return MAP_FAILED;
  }
  long result = syscall(SYS_mmap, address, length, protection, flags, fd, offset);
  return (void*)result;
}
