#include "tests/support/run_program.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

#include "tests/support/files.hpp"

extern char** environ;

namespace testing_support {

namespace {

std::vector<std::string> environment_for(const RunSetup& setup) {
  std::vector<std::string> result;
  auto overridden = [&](const std::string& entry) {
    std::string name = entry.substr(0, entry.find('='));
    for (const std::string& mine : setup.environment)
      if (mine.substr(0, mine.find('=')) == name) return true;
    return name == "PATH" && !setup.path_prefix.empty();
  };
  for (char** entry = environ; *entry != nullptr; ++entry)
    if (!overridden(*entry)) result.emplace_back(*entry);
  for (const std::string& mine : setup.environment) result.push_back(mine);
  if (!setup.path_prefix.empty()) {
    const char* path = std::getenv("PATH");
    result.push_back("PATH=" + setup.path_prefix + ":" + (path != nullptr ? path : "/usr/bin:/bin"));
  }
  return result;
}

std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> result;
  for (std::string& s : strings) result.push_back(s.data());
  result.push_back(nullptr);
  return result;
}

// Whether the program is blocked in a read of its standard input.
bool waiting_in_read(pid_t pid) {
  std::string call = read_file("/proc/" + std::to_string(pid) + "/syscall");
  if (call.empty()) {
    // Without the system's view of the process, give it time to get there.
    usleep(200000);
    return true;
  }
  return call.rfind("0 0x0 ", 0) == 0;
}

// A pseudo-terminal without echo and without output processing: the
// descriptor of its terminal side, and that of the other side in `master`.
int open_terminal(int& master) {
  master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) std::abort();
  int terminal = open(ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
  termios modes;
  if (terminal < 0 || tcgetattr(terminal, &modes) != 0) std::abort();
  modes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL);
  modes.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  if (tcsetattr(terminal, TCSANOW, &modes) != 0) std::abort();
  return terminal;
}

// At most `piece` of `count` bytes, or all of them when `piece` is 0.
std::size_t piece_of(std::size_t count, std::size_t piece) { return piece != 0 && piece < count ? piece : count; }

// The pause of a slow feeder or reader.
void pause_a_millisecond() { poll(nullptr, 0, 1); }

}  // namespace

ProgramRun run_program(const std::vector<std::string>& command, const RunSetup& setup) {
  std::vector<std::string> argv_strings = command;
  argv_strings.insert(argv_strings.end(), setup.arguments.begin(), setup.arguments.end());
  std::vector<std::string> env_strings = environment_for(setup);
  std::vector<char*> argv = pointers(argv_strings), envp = pointers(env_strings);

  int in_pipe[2] = {-1, -1}, out_pipe[2] = {-1, -1}, err_pipe[2] = {-1, -1};
  std::string in_path, out_path, fifo_directory, in_fifo, out_fifo;
  bool in_pipe_used = !setup.input_from_file && !setup.input_closed && setup.input_device.empty() &&
                      !setup.through_fifos && !setup.through_terminal;
  bool out_file = setup.output_to_file || setup.output_and_error_to_file;
  bool out_pipe_used = !out_file && !setup.output_closed && setup.output_device.empty() && !setup.through_fifos &&
                       !setup.through_terminal;
  int master = -1, terminal = setup.through_terminal ? open_terminal(master) : -1;
  bool err_pipe_used = !setup.output_and_error_to_file && !setup.error_closed && setup.error_device.empty();
  if (setup.input_from_file) {
    in_path = temporary_path();
    std::ofstream(in_path, std::ios::binary) << setup.input;
  } else if (in_pipe_used && pipe2(in_pipe, O_CLOEXEC) != 0) {
    std::abort();
  }
  if (out_file) out_path = temporary_path();
  else if (out_pipe_used && pipe2(out_pipe, O_CLOEXEC) != 0) std::abort();
  if (err_pipe_used && pipe2(err_pipe, O_CLOEXEC) != 0) std::abort();
  if (setup.output_reader_gone) {
    close(out_pipe[0]);
    out_pipe[0] = -1;
  }
  if (setup.through_fifos) {
    char directory[] = "/tmp/velmok-fifos-XXXXXX";
    if (mkdtemp(directory) == nullptr) std::abort();
    fifo_directory = directory;
    in_fifo = fifo_directory + "/in";
    out_fifo = fifo_directory + "/out";
    if (mkfifo(in_fifo.c_str(), 0600) != 0 || mkfifo(out_fifo.c_str(), 0600) != 0) std::abort();
  }

  pid_t pid = fork();
  if (pid == 0) {
    // Every descriptor is opened before any is closed, so that an open
    // cannot take the number of a closed one.
    auto move_to = [](int fd, int target) {
      dup2(fd, target);
      if (fd != target) close(fd);
    };
    // Each FIFO is opened in the order in which the test opens its other
    // end, every open waiting for the other side.
    if (setup.through_fifos) {
      move_to(open(in_fifo.c_str(), O_RDONLY), 0);
      move_to(open(out_fifo.c_str(), O_WRONLY), 1);
    }
    if (setup.through_terminal) {
      dup2(terminal, 0);
      dup2(terminal, 1);
    }
    if (setup.input_from_file) move_to(open(in_path.c_str(), O_RDONLY), 0);
    else if (!setup.input_device.empty()) move_to(open(setup.input_device.c_str(), O_RDONLY), 0);
    else if (in_pipe_used) dup2(in_pipe[0], 0);
    if (!setup.output_device.empty()) {
      move_to(open(setup.output_device.c_str(), O_WRONLY), 1);
    } else if (out_file) {
      int fd = open(out_path.c_str(), O_WRONLY | O_TRUNC);
      if (setup.output_and_error_to_file) dup2(fd, 2);
      move_to(fd, 1);
    } else if (out_pipe_used) {
      dup2(out_pipe[1], 1);
    }
    if (!setup.error_device.empty()) move_to(open(setup.error_device.c_str(), O_WRONLY), 2);
    else if (err_pipe_used) dup2(err_pipe[1], 2);
    if (setup.input_closed) close(0);
    if (setup.output_closed) close(1);
    if (setup.error_closed) close(2);
    if (setup.nonblocking_input) fcntl(0, F_SETFL, fcntl(0, F_GETFL) | O_NONBLOCK);
    if (setup.nonblocking_output) fcntl(1, F_SETFL, fcntl(1, F_GETFL) | O_NONBLOCK);
    if (setup.output_piece != 0) fcntl(1, F_SETPIPE_SZ, 4096);
    // The program starts with the default disposition of every signal, and
    // a signal that ends it leaves no core file behind.
    for (int s = 1; s < NSIG; ++s) signal(s, SIG_DFL);
    if (setup.sigpipe_ignored) signal(SIGPIPE, SIG_IGN);
    rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    if (setup.address_space_limit != 0) {
      rlimit address_space{setup.address_space_limit, setup.address_space_limit};
      setrlimit(RLIMIT_AS, &address_space);
    }
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }

  ProgramRun run;
  if (in_pipe_used) close(in_pipe[0]);
  if (out_pipe_used) close(out_pipe[1]);
  if (err_pipe_used) close(err_pipe[1]);
  bool signal_sent = setup.signal_to_send == 0;

  // Feed the input and drain both outputs until the program has closed them.
  std::size_t fed = 0;
  int in_fd = in_pipe_used ? in_pipe[1] : -1;
  int out_fd = out_pipe_used ? out_pipe[0] : -1;
  int err_fd = err_pipe_used ? err_pipe[0] : -1;
  if (setup.through_terminal) {
    close(terminal);
    in_fd = fcntl(master, F_DUPFD_CLOEXEC, 0);
    out_fd = master;
  }
  if (setup.through_fifos) {
    in_fd = open(in_fifo.c_str(), O_WRONLY | O_CLOEXEC);
    out_fd = open(out_fifo.c_str(), O_RDONLY | O_CLOEXEC);
    unlink(in_fifo.c_str());
    unlink(out_fifo.c_str());
    rmdir(fifo_directory.c_str());
  }
  if (in_fd >= 0) fcntl(in_fd, F_SETFL, O_NONBLOCK);
  if (in_fd >= 0 && setup.input.empty() && !setup.keep_input_open) {
    close(in_fd);
    in_fd = -1;
  }
  auto start = std::chrono::steady_clock::now();
  signal(SIGPIPE, SIG_IGN);
  while (out_fd >= 0 || err_fd >= 0 || in_fd >= 0) {
    double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (elapsed > setup.deadline_seconds) {
      run.timed_out = true;
      kill(pid, SIGKILL);
      break;
    }
    if (!signal_sent && run.out.size() >= setup.signal_after.size() &&
        run.out.compare(run.out.size() - setup.signal_after.size(), std::string::npos, setup.signal_after) == 0 &&
        waiting_in_read(pid)) {
      kill(pid, setup.signal_to_send);
      signal_sent = true;
    }
    bool feeding = in_fd >= 0 && fed < setup.input.size();
    pollfd fds[3] = {{feeding ? in_fd : -1, POLLOUT, 0}, {out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
    if (poll(fds, 3, 100) <= 0) {
      // A program that has ended while holding no pipe open for us.
      if (in_fd >= 0 && out_fd < 0 && err_fd < 0) {
        close(in_fd);
        in_fd = -1;
      }
      continue;
    }
    if (in_fd >= 0 && (fds[0].revents & (POLLOUT | POLLERR | POLLHUP))) {
      ssize_t n = write(in_fd, setup.input.data() + fed, piece_of(setup.input.size() - fed, setup.input_piece));
      if (n > 0) fed += static_cast<std::size_t>(n);
      if (n > 0 && setup.input_piece != 0) pause_a_millisecond();
      if (n < 0 || (fed == setup.input.size() && !setup.keep_input_open)) {
        close(in_fd);
        in_fd = -1;
      }
    }
    for (int i = 1; i < 3; ++i) {
      int& fd = i == 1 ? out_fd : err_fd;
      if (fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char chunk[4096];
      std::size_t piece = i == 1 ? setup.output_piece : 0;
      ssize_t n = read(fd, chunk, piece_of(sizeof chunk, piece));
      if (n <= 0) {
        close(fd);
        fd = -1;
      } else {
        (i == 1 ? run.out : run.err).append(chunk, static_cast<std::size_t>(n));
        if (piece != 0) pause_a_millisecond();
      }
    }
  }
  for (int fd : {in_fd, out_fd, err_fd})
    if (fd >= 0) close(fd);

  // A program that holds no pipe of ours may still be running: it keeps the deadline too.
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) != pid) {
    if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > setup.deadline_seconds) {
      run.timed_out = true;
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
    usleep(2000);
  }
  run.exited = WIFEXITED(status);
  if (run.exited) run.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
  if (out_file) {
    run.out = read_file(out_path);
    unlink(out_path.c_str());
  }
  if (!in_path.empty()) unlink(in_path.c_str());
  return run;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    end = end == std::string::npos ? text.size() : end + 1;
    lines.push_back(text.substr(start, end - start));
    start = end;
  }
  return lines;
}

}  // namespace testing_support
