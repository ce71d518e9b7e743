// Descriptors whose open file description is non-blocking: a read that
// finds the pipe empty and a write that finds it full wait until the other
// end has acted, as a blocking call would, instead of failing with EAGAIN;
// what the other end does then (bytes, room, the end of input, no reader)
// is the call's result.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>
#include <thread>

#include "console/stream.hpp"
#include "runtime/platform.hpp"
#include "tests/support/files.hpp"

namespace {

enum class Call { read, write };
enum class OtherEnd { acts, closes };

struct Wait {
  std::string name;
  Call call;
  OtherEnd other_end;
  int interruptions;  // signals that interrupt the wait before the other end acts
  long result;        // what the call returns
  int error = 0;      // errno, when it returns -1
  friend void PrintTo(const Wait& w, std::ostream* os) { *os << w.name; }
};

// A non-blocking pipe of a single page; `full` fills it.
struct Pipe {
  int ends[2] = {-1, -1};
  explicit Pipe(bool full) {
    if (pipe2(ends, O_NONBLOCK | O_CLOEXEC) != 0) std::abort();
    fcntl(ends[1], F_SETPIPE_SZ, 4096);
    std::string page(4096, 'f');
    while (full && write(ends[1], page.data(), page.size()) > 0) {}
  }
  ~Pipe() {
    for (int fd : ends)
      if (fd >= 0) close(fd);
  }
  void close_end(int i) {
    close(ends[i]);
    ends[i] = -1;
  }
};

// Whether thread `tid` of this process is asleep in the system, as a thread
// that waits in poll() is.
bool asleep(pid_t tid) {
  std::string stat = testing_support::read_file("/proc/self/task/" + std::to_string(tid) + "/stat");
  std::size_t name_end = stat.rfind(')');
  return name_end != std::string::npos && name_end + 2 < stat.size() && stat[name_end + 2] == 'S';
}

std::atomic<int> interrupted{0};
void count_interruption(int) { interrupted.fetch_add(1); }

class NonBlocking : public testing::TestWithParam<Wait> {
 protected:
  void SetUp() override {
    struct sigaction action = {};
    action.sa_handler = count_interruption;
    sigaction(SIGUSR1, &action, &saved_usr1_);
    saved_pipe_ = signal(SIGPIPE, SIG_IGN);
    interrupted = 0;
  }
  void TearDown() override {
    sigaction(SIGUSR1, &saved_usr1_, nullptr);
    signal(SIGPIPE, saved_pipe_);
  }

 private:
  struct sigaction saved_usr1_ = {};
  void (*saved_pipe_)(int) = SIG_DFL;
};

// The other end acts only once the call waits, after `interruptions`
// signals have each woken it: without the wait, the call would have failed
// at once, and the other end does nothing.
TEST_P(NonBlocking, TheCallWaitsForTheOtherEnd) {
  const Wait& w = GetParam();
  Pipe pipe(w.call == Call::write);
  pid_t caller = static_cast<pid_t>(syscall(SYS_gettid));
  pthread_t caller_thread = pthread_self();
  std::atomic<bool> returned{false};
  std::thread other_end([&] {
    auto wait_until_asleep = [&] {
      while (!asleep(caller))
        if (returned || poll(nullptr, 0, 1) < 0) return false;
      return true;
    };
    for (int i = 0; i < w.interruptions; ++i) {
      if (!wait_until_asleep()) return;
      pthread_kill(caller_thread, SIGUSR1);
      while (interrupted <= i) {
        if (returned) return;
        std::this_thread::yield();
      }
    }
    if (!wait_until_asleep()) return;
    int end = w.call == Call::read ? 1 : 0;
    if (w.other_end == OtherEnd::closes) {
      pipe.close_end(end);
    } else if (w.call == Call::read) {
      EXPECT_EQ(write(pipe.ends[1], "late\n", 5), 5);
    } else {
      char page[4096];
      EXPECT_GT(read(pipe.ends[0], page, sizeof page), 0);
    }
  });
  char bytes[80] = "0123456789";
  errno = 0;
  long result = w.call == Call::read ? rt::platform::read_fd(pipe.ends[0], bytes, sizeof bytes)
                                     : rt::platform::write_fd(pipe.ends[1], bytes, 10);
  int error = errno;
  returned = true;
  other_end.join();
  EXPECT_EQ(result, w.result) << "errno " << error;
  if (w.result < 0) {
    EXPECT_EQ(error, w.error);
  }
  if (w.call == Call::read && w.result > 0) {
    EXPECT_EQ(std::string(bytes, 5), "late\n");
  }
  EXPECT_EQ(interrupted, w.interruptions);
}

INSTANTIATE_TEST_SUITE_P(
    Pipes, NonBlocking,
    testing::Values(Wait{"read_until_bytes_arrive", Call::read, OtherEnd::acts, 0, 5},
                    Wait{"read_through_interruptions", Call::read, OtherEnd::acts, 2, 5},
                    Wait{"read_until_the_end_of_input", Call::read, OtherEnd::closes, 0, 0},
                    Wait{"write_until_there_is_room", Call::write, OtherEnd::acts, 0, 10},
                    Wait{"write_through_interruptions", Call::write, OtherEnd::acts, 2, 10},
                    Wait{"write_until_the_reader_goes", Call::write, OtherEnd::closes, 0, -1, EPIPE}),
    [](const testing::TestParamInfo<Wait>& info) { return info.param.name; });

// A megabyte handed over to a non-blocking pipe of one page that a thread
// drains a little at a time: one write call after another, every byte
// arrives in order, and no failure is noted.
TEST(NonBlockingStream, AMegabyteArrivesWholeThroughASlowReader) {
  Pipe pipe(false);
  std::string sent(1 << 20, '\0');
  for (std::size_t i = 0; i < sent.size(); ++i) sent[i] = static_cast<char>('a' + i % 23);
  std::string received;
  std::thread reader([&] {
    fcntl(pipe.ends[0], F_SETFL, 0);
    char piece[4096];
    for (;;) {
      ssize_t n = read(pipe.ends[0], piece, sizeof piece);
      if (n <= 0) return;
      received.append(piece, static_cast<std::size_t>(n));
      poll(nullptr, 0, 1);
    }
  });
  console::detail::Stream stream;
  stream.fd = pipe.ends[1];
  console::detail::stream_write(stream, sent.data(), sent.size());
  pipe.close_end(1);
  reader.join();
  EXPECT_EQ(stream.write_error, 0);
  EXPECT_EQ(received.size(), sent.size());
  EXPECT_TRUE(received == sent);
}

}  // namespace
