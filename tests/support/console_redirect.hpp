// Runs console statements of the library under test with descriptors 0, 1
// and 2 on pipes or regular files of the test's own, and gives back what
// reached them.  The standard units are prepared anew for the new
// descriptors, as the run-time initialisation would prepare them.
#pragma once

#include <string>
#include <thread>

namespace testing_support {

// Where a descriptor goes for the test: a pipe, a regular file, or (for
// descriptor 2 only) where it already went.
enum class Endpoint { pipe, file, unchanged };

class ConsoleRedirect {
 public:
  // `input` is what descriptor 0 delivers before its end.
  explicit ConsoleRedirect(std::string input = {}, Endpoint in = Endpoint::pipe, Endpoint out = Endpoint::pipe,
                           Endpoint err = Endpoint::unchanged);
  ~ConsoleRedirect();
  ConsoleRedirect(const ConsoleRedirect&) = delete;
  ConsoleRedirect& operator=(const ConsoleRedirect&) = delete;

  // What descriptor 1 (2) has received.  A regular file is read as it
  // stands now; a pipe is read to its end, which finishes the redirection.
  std::string output();
  std::string error_output();

  // Closes the units (writing out buffered output, as the shutdown does)
  // and puts the test program's own descriptors and units back.
  void finish();

 private:
  struct Sink {
    Endpoint kind;
    int saved = -1;
    int read_end = -1;  // pipe
    std::string path;   // file
    std::string data;
    std::thread reader;
    void start(int fd);
    void stop(int fd);
    std::string contents();
  };
  Sink out_, err_;
  int saved_in_ = -1;
  std::string in_path_;
  std::thread writer_;
  bool finished_ = false;
};

}  // namespace testing_support
