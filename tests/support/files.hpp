// Files that the test helpers make and read.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace testing_support {

// A new empty file of the test's own under /tmp.
inline std::string temporary_path() {
  char path[] = "/tmp/velmok-test-XXXXXX";
  int fd = mkstemp(path);
  if (fd < 0) std::abort();
  close(fd);
  return path;
}

inline std::string read_file(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream all;
  all << file.rdbuf();
  return all.str();
}

// The number that a helper program wrote into `path` (0 when it wrote
// none), the file being removed.
inline long take_number(const std::string& path) {
  long number = std::atol(read_file(path).c_str());
  std::remove(path.c_str());
  return number;
}

inline bool file_exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

}  // namespace testing_support
