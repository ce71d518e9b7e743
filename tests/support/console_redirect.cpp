/*
 * Points descriptors 0, 1 and 2 of the test process at pipes or temporary files, so that a test
 * can supply input and get the output back as a string. The constructor redirects and finish()
 * restores, once only, however often it is called. Threads feed the input pipe and drain the
 * output pipes while the test runs, because a pipe holds a limited amount.
 */
#include "tests/support/console_redirect.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "console/io.hpp"
#include "console/unit.hpp"
#include "tests/support/files.hpp"

namespace testing_support {

namespace {

void write_all(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    // A write may take only part of the bytes; an error, such as a pipe with no reader left, drops
    // the rest.
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace

void ConsoleRedirect::Sink::start(int fd) {
  if (kind == Endpoint::unchanged) return;
  saved = dup(fd);
  if (kind == Endpoint::pipe) {
    int ends[2];
    if (pipe(ends) != 0) std::abort();
    dup2(ends[1], fd);
    // Leaves fd as this process's only write end, so that restoring fd in stop() ends the reader's
    // loop.
    close(ends[1]);
    read_end = ends[0];
    reader = std::thread([this] {
      char chunk[4096];
      for (;;) {
        ssize_t n = ::read(read_end, chunk, sizeof chunk);
        if (n <= 0) return;
        data.append(chunk, static_cast<std::size_t>(n));
      }
    });
  } else {
    path = temporary_path();
    int file = open(path.c_str(), O_WRONLY | O_TRUNC);
    dup2(file, fd);
    close(file);
  }
}

void ConsoleRedirect::Sink::stop(int fd) {
  if (kind == Endpoint::unchanged) return;
  // Must come before the join: the reader returns once the write end is gone.
  dup2(saved, fd);
  close(saved);
  if (kind == Endpoint::pipe) {
    reader.join();
    close(read_end);
  } else {
    data = contents();
    unlink(path.c_str());
  }
}

std::string ConsoleRedirect::Sink::contents() {
  if (kind != Endpoint::file) return data;
  return read_file(path);
}

ConsoleRedirect::ConsoleRedirect(std::string input, Endpoint in, Endpoint out, Endpoint err) {
  // A test that leaves input unread closes the pipe under its writer.
  std::signal(SIGPIPE, SIG_IGN);
  // Text already buffered belongs to the old destination.
  std::fflush(stdout);
  std::fflush(stderr);
  console::detail::close_all_units();
  saved_in_ = dup(0);
  if (in == Endpoint::file) {
    in_path_ = temporary_path();
    std::ofstream(in_path_, std::ios::binary) << input;
    int file = open(in_path_.c_str(), O_RDONLY);
    dup2(file, 0);
    close(file);
  } else {
    int ends[2];
    if (pipe(ends) != 0) std::abort();
    dup2(ends[0], 0);
    close(ends[0]);
    writer_ = std::thread([fd = ends[1], input = std::move(input)] {
      write_all(fd, input);
      close(fd);
    });
  }
  out_.kind = out;
  err_.kind = err;
  out_.start(1);
  err_.start(2);
  console::detail::prepare_standard_units();
}

ConsoleRedirect::~ConsoleRedirect() { finish(); }

void ConsoleRedirect::finish() {
  if (finished_) return;
  finished_ = true;
  console::detail::close_all_units();
  out_.stop(1);
  err_.stop(2);
  // The writer may still be blocked on a pipe that nobody reads to its end.
  int drain = open("/dev/null", O_RDONLY);
  // Drops the last read end, so a blocked write fails and the join below can return.
  dup2(drain, 0);
  close(drain);
  if (writer_.joinable()) writer_.join();
  dup2(saved_in_, 0);
  close(saved_in_);
  if (!in_path_.empty()) unlink(in_path_.c_str());
  console::detail::prepare_standard_units();
}

std::string ConsoleRedirect::output() {
  // A file can be read midway; a pipe's data is complete only after finish(), which ends the
  // redirection of every stream.
  if (!finished_ && out_.kind == Endpoint::file) return out_.contents();
  finish();
  return out_.data;
}

std::string ConsoleRedirect::error_output() {
  if (!finished_ && err_.kind == Endpoint::file) return err_.contents();
  finish();
  return err_.data;
}

}  // namespace testing_support
