// A record of the read() and write() calls that the code under test makes on
// descriptors 0, 1 and 2, so that tests can check what reaches the system.
#pragma once

#include <cstddef>
#include <vector>

namespace testing_support {

struct SyscallRecord {
  char call;              // 'r' or 'w'
  int fd;
  std::size_t requested;  // the byte count asked for
  long result;
};

// Starts a fresh record; calls are recorded until stop_syscall_log().
void start_syscall_log();
std::vector<SyscallRecord> stop_syscall_log();

// Makes the read calls on `fd` after the first `successful` ones fail with
// `error`, until clear_read_error().
void inject_read_error(int fd, int successful, int error);
void clear_read_error();

// Makes the write calls on `fd` after the first `successful` ones fail with
// `error`, until clear_write_error().  Error 0 makes them return 0: nothing
// written, and no error number.
void inject_write_error(int fd, int successful, int error);
void clear_write_error();

// The byte counts of the write calls on one descriptor.
std::vector<std::size_t> write_sizes(const std::vector<SyscallRecord>& log, int fd);

}  // namespace testing_support
