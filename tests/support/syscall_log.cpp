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

// An injected failure of the read or the write calls on one descriptor.
struct Failure {
  std::atomic<int> fd{-1};
  std::atomic<int> calls_before{0};
  std::atomic<int> error{0};

  void inject(int on, int successful, int with) {
    calls_before = successful;
    error = with;
    fd = on;
  }
  // Whether this call fails; errno is then set.
  bool strikes(int on) {
    if (on != fd.load() || calls_before.fetch_sub(1) > 0) return false;
    errno = error.load();
    return true;
  }
  // What a call that fails returns: -1, or with error 0 a count of 0 bytes,
  // a call that did nothing and gave no reason.
  long failed_result() const { return error.load() != 0 ? -1 : 0; }
};
Failure failing_read, failing_write;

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

void inject_read_error(int fd, int successful, int error) { failing_read.inject(fd, successful, error); }
void clear_read_error() { failing_read.fd = -1; }
void inject_write_error(int fd, int successful, int error) { failing_write.inject(fd, successful, error); }
void clear_write_error() { failing_write.fd = -1; }

std::vector<std::size_t> write_sizes(const std::vector<SyscallRecord>& log, int fd) {
  std::vector<std::size_t> sizes;
  for (const SyscallRecord& record : log)
    if (record.call == 'w' && record.fd == fd) sizes.push_back(static_cast<std::size_t>(record.result));
  return sizes;
}

}  // namespace testing_support

extern "C" ssize_t write(int fd, const void* bytes, size_t count) {
  long result = testing_support::failing_write.strikes(fd) ? testing_support::failing_write.failed_result()
                                                            : syscall(SYS_write, fd, bytes, count);
  testing_support::note('w', fd, count, result);
  return result;
}

extern "C" ssize_t read(int fd, void* bytes, size_t count) {
  long result = testing_support::failing_read.strikes(fd) ? -1 : syscall(SYS_read, fd, bytes, count);
  testing_support::note('r', fd, count, result);
  return result;
}
