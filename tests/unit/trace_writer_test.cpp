// The symbolic form of a trace for an image that runs displaced from where
// its line information places it, as address-space layout randomisation
// places velmok-win.exe: each frame is looked up at its address less the
// displacement, and written at its own address.  (Wine loads a program at
// the base that it asks for, so the Windows build's own runs never show
// this; the Linux build's position-independent program runs displaced every
// time, and libbacktrace places its line information there itself.)
#include <gtest/gtest.h>

#include <backtrace.h>
#include <fcntl.h>

#ifdef _WIN32
#include <io.h>
#include <process.h>
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "runtime/libbacktrace/trace_writer.hpp"
#include "runtime/platform.hpp"

namespace {

#ifndef O_BINARY
#define O_BINARY 0
#endif

// What the code writes to descriptor 2 meanwhile, byte for byte.
template <typename Code>
std::string error_output_of(Code code) {
  // A file of this process's own: the suites' tests run in parallel.
#ifdef _WIN32
  int process = _getpid();
#else
  int process = getpid();
#endif
  std::string path = testing::TempDir() + "trace_writer_test." + std::to_string(process) + ".err";
  std::fflush(stderr);
  int saved = dup(2);
  int file = open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY | O_BINARY, 0600);
  dup2(file, 2);
  close(file);
  code();
  dup2(saved, 2);
  close(saved);
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  std::remove(path.c_str());
  return text.str();
}

// The running image's displacement from where its line information places it.
std::uintptr_t running_displacement() {
#ifdef _WIN32
  // Under Wine the image sits at the base that its headers ask for.
  auto base = reinterpret_cast<const unsigned char*>(GetModuleHandleA(nullptr));
  IMAGE_DOS_HEADER dos;
  std::memcpy(&dos, base, sizeof dos);
  IMAGE_NT_HEADERS nt;  // the 32-bit or 64-bit headers, as this build's
  std::memcpy(&nt, base + dos.e_lfanew, sizeof nt);
  return reinterpret_cast<std::uintptr_t>(base) - nt.OptionalHeader.ImageBase;
#else
  return 0;
#endif
}

void ignore_problem(void*, const char*, int) {}

backtrace_state* state_of_this_program() {
#ifdef _WIN32
  static char path[MAX_PATH];
  if (GetModuleFileNameA(nullptr, path, sizeof path) == 0) return nullptr;
  return backtrace_create_state(path, 0, ignore_problem, nullptr);
#else
  return backtrace_create_state(nullptr, 0, ignore_problem, nullptr);
#endif
}

// The address inside the call instruction that called this function.
[[gnu::noinline]] std::uintptr_t call_site() {
  return reinterpret_cast<std::uintptr_t>(__builtin_extract_return_addr(__builtin_return_address(0))) - 1;
}

int line_of_the_call = 0;

extern "C" [[gnu::noinline]] std::uintptr_t displaced_caller() {
  line_of_the_call = __LINE__ + 1;
  std::uintptr_t address = call_site();
  asm volatile("");  // no tail call: the call stays where its line says
  return address;
}

TEST(TraceWriter, ADisplacedImageIsLookedUpWhereItsLineInformationPlacesIt) {
  backtrace_state* state = state_of_this_program();
  ASSERT_NE(state, nullptr);
  std::uintptr_t address = displaced_caller();
  // The largest displacement is one beyond 32 bits where addresses have 64.
  const std::uintptr_t far_displacement = sizeof(std::uintptr_t) > 4 ? static_cast<std::uintptr_t>(0x7ff00000000) : 0x40000000;
  for (std::uintptr_t displacement : {std::uintptr_t{0}, std::uintptr_t{0x10000000}, far_displacement}) {
    rt::detail::CapturedFrames frames;
    frames.addresses[0] = address + displacement;
    frames.count = 1;
    std::string written = error_output_of([&] {
      rt::detail::TraceWriter writer(false);
      writer.write(frames, state, running_displacement() + displacement);
    });
    char expected_head[64];
    std::snprintf(expected_head, sizeof expected_head, "#0  0x%llx in displaced_caller\n\tat ",
                  static_cast<unsigned long long>(address + displacement));
    EXPECT_EQ(written.rfind(expected_head, 0), 0u) << written;
    std::string tail = "tests/unit/trace_writer_test.cpp:" + std::to_string(line_of_the_call) + "\n";
    ASSERT_GE(written.size(), tail.size()) << written;
    EXPECT_EQ(written.substr(written.size() - tail.size()), tail) << written;
  }
}

// Problems met while the trace state is made (its memory refused, say):
// one problem line, however many there are, then all frames in the
// address-only form, even though a state is given.
TEST(TraceWriter, AfterProblemsOneProblemLineAndTheAddressOnlyForm) {
  rt::detail::CapturedFrames frames;
  frames.addresses[0] = 0x1234;
  frames.addresses[1] = 0xabcdef;
  frames.count = 2;
  char description[256];
  rt::platform::error_text(ENOMEM, description, sizeof description);
  const std::string problem[] = {"\nCould not print backtrace: mmap: " + std::string(description) + "\n",
                                 "\nCould not print backtrace: mmap, errno: " + std::to_string(ENOMEM) + "\n"};
  for (bool in_signal_handler : {false, true}) {
    std::string written = error_output_of([&] {
      rt::detail::TraceWriter writer(in_signal_handler);
      rt::detail::TraceWriter::problem(&writer, "mmap", ENOMEM);
      rt::detail::TraceWriter::problem(&writer, "no debug info", -1);
      rt::detail::TraceWriter::problem(&writer, "mmap", ENOMEM);
      writer.write(frames, state_of_this_program(), running_displacement());
    });
    EXPECT_EQ(written, problem[in_signal_handler] + "#0  0x1234\n#1  0xabcdef\n");
  }
}

}  // namespace
