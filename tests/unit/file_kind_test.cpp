// The kind of file behind a descriptor, which decides the stream of a
// standard unit: a regular file is buffered, anything else is not, and a
// descriptor that the process does not have gives no stream at all.
#include <gtest/gtest.h>

#include <fcntl.h>

#include <cstdio>
#include <string>

#include "runtime/platform.hpp"

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

using rt::platform::FileKind;

// A descriptor of this process, closed again by the test.
struct Descriptor {
  int fd = -1;
  int other = -1;  // the other end of a pipe
  FILE* file = nullptr;
  ~Descriptor() {
    if (file != nullptr) std::fclose(file);
    else if (fd >= 0) close_it(fd);
    if (other >= 0) close_it(other);
  }
  static void close_it(int fd) {
#ifdef _WIN32
    _close(fd);
#else
    close(fd);
#endif
  }
};

void regular_file(Descriptor& d) {
  d.file = std::tmpfile();
  ASSERT_NE(d.file, nullptr);
  d.fd = fileno(d.file);
}

void pipe_end(Descriptor& d) {
  int ends[2];
#ifdef _WIN32
  ASSERT_EQ(_pipe(ends, 4096, _O_BINARY), 0);
#else
  ASSERT_EQ(pipe(ends), 0);
#endif
  d.fd = ends[1];
  d.other = ends[0];
}

// A number that no descriptor of the process has.
void never_opened(Descriptor& d) { d.fd = 1000; }

void directory(Descriptor& d) {
#ifdef _WIN32
  // The way Wine hands a program a standard descriptor that was closed.
  HANDLE handle = CreateFileA(".", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  ASSERT_NE(handle, INVALID_HANDLE_VALUE);
  d.fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY);
#else
  d.fd = open(".", O_RDONLY | O_DIRECTORY);
#endif
  ASSERT_GE(d.fd, 0);
}

struct KindCase {
  std::string name;
  void (*make)(Descriptor&);
  FileKind kind;
  friend void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }
};

class Kind : public testing::TestWithParam<KindCase> {};

TEST_P(Kind, OfTheFileBehindTheDescriptor) {
  Descriptor d;
  GetParam().make(d);
  if (testing::Test::HasFatalFailure()) return;
  EXPECT_EQ(rt::platform::file_kind(d.fd), GetParam().kind);
}

INSTANTIATE_TEST_SUITE_P(
    Descriptors, Kind,
    testing::Values(KindCase{"regular_file", regular_file, FileKind::regular},
                    KindCase{"pipe", pipe_end, FileKind::other},
                    KindCase{"never_opened", never_opened, FileKind::not_open},
#ifdef _WIN32
                    // No byte can be read from or written to it: as good as not open.
                    KindCase{"directory", directory, FileKind::not_open}
#else
                    // Reads fail (EISDIR), which counts as the end of input.
                    KindCase{"directory", directory, FileKind::other}
#endif
                    ),
    [](const testing::TestParamInfo<KindCase>& info) { return info.param.name; });

}  // namespace
