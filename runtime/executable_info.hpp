// Function names and source positions for the addresses of a Windows
// executable, read from the bytes of its file: the COFF symbol table gives
// the functions, the DWARF line table (.debug_line) the files and lines.
// It works on a byte buffer, not on the running process, so that any host
// can run it and test it.
//
// The stack trace of a diagnostic calls it, perhaps while reporting memory
// exhaustion: it allocates only through std::malloc and std::realloc, and
// a refused allocation, like a truncated or corrupt file, makes the reading
// fail cleanly instead of ending the process.
#pragma once

#include <cstddef>
#include <cstdint>

namespace rt::pe {

struct ExecutableInfo;

// Reads the symbols and line rows of a PE image file (the file as on disk,
// not a mapped image).  On failure returns null and points *problem (when
// problem is not null) at a short static text of the cause: "not a PE
// file", "truncated file", "out of memory", "malformed line information",
// "too much symbol or line information", or "no line information" when the
// file has no line table at all (a stripped executable).
ExecutableInfo* read_executable_info(const unsigned char* image_file, std::size_t size, const char** problem);

// Describes a virtual address of the image loaded at its preferred base
// (see image_base): the function symbol at or below it within the same
// section (null if none), and the source file and line of the line row
// covering it (null and 0 if none).  Any output pointer may be null.
// Returns whether a function or a line was found.  The strings stay valid
// until free_executable_info.
bool describe_address(const ExecutableInfo* info, std::uint64_t address, const char** function, const char** file,
                      int* line);

// The preferred image base recorded in the optional header.
std::uint64_t image_base(const ExecutableInfo* info);

void free_executable_info(ExecutableInfo* info);

}  // namespace rt::pe
