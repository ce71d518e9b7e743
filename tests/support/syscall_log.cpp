// Test programs that link this file see their own read() and write() in
// place of the C library's: each forwards to the system call and, while a
// record is being made, notes the call.
#include "tests/support/syscall_log.hpp"

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>

namespace testing_support {

namespace {
std::atomic<bool> recording{false};
std::mutex guard;
std::vector<SyscallRecord>* records = nullptr;

std::atomic<int> failing_fd{-1};
std::atomic<int> reads_before_failure{0};
std::atomic<int> failure_errno{0};

void note(char call, int fd, std::size_t requested, long result) {
  if (!recording.load() || fd < 0 || fd > 2) return;
  std::lock_guard lock(guard);
  if (records != nullptr) records->push_back({call, fd, requested, result});
}
}  // namespace

void start_syscall_log() {
  std::lock_guard lock(guard);
  delete records;
  records = new std::vector<SyscallRecord>;
  recording = true;
}

std::vector<SyscallRecord> stop_syscall_log() {
  recording = false;
  std::lock_guard lock(guard);
  std::vector<SyscallRecord> result = records != nullptr ? *records : std::vector<SyscallRecord>{};
  delete records;
  records = nullptr;
  return result;
}

void inject_read_error(int fd, int successful, int error) {
  reads_before_failure = successful;
  failure_errno = error;
  failing_fd = fd;
}

void clear_read_error() { failing_fd = -1; }

bool read_fails(int fd) {
  if (fd != failing_fd.load()) return false;
  return reads_before_failure.fetch_sub(1) <= 0;
}

std::vector<std::size_t> write_sizes(const std::vector<SyscallRecord>& log, int fd) {
  std::vector<std::size_t> sizes;
  for (const SyscallRecord& record : log)
    if (record.call == 'w' && record.fd == fd) sizes.push_back(static_cast<std::size_t>(record.result));
  return sizes;
}

}  // namespace testing_support

extern "C" ssize_t write(int fd, const void* bytes, size_t count) {
  long result = syscall(SYS_write, fd, bytes, count);
  testing_support::note('w', fd, count, result);
  return result;
}

extern "C" ssize_t read(int fd, void* bytes, size_t count) {
  long result;
  if (testing_support::read_fails(fd)) {
    errno = testing_support::failure_errno.load();
    result = -1;
  } else {
    result = syscall(SYS_read, fd, bytes, count);
  }
  testing_support::note('r', fd, count, result);
  return result;
}
