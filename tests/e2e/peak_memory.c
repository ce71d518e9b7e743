/* peak_memory REPORT PROGRAM ARGS...: runs the program with this process's
 * descriptors and writes its peak resident memory in KiB (ru_maxrss) to the
 * file REPORT, then ends as the program did.  Started through this small
 * process, the program's figure is its own: a process carries the peak of
 * the one it was forked from into the program it starts, and a test process
 * that holds a long input would otherwise stand in for the program. */
#include <signal.h>
#include <stdio.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char* argv[]) {
  if (argc < 3) return 125;
  pid_t pid = fork();
  if (pid < 0) return 125;
  if (pid == 0) {
    execv(argv[2], argv + 2);
    _exit(127);
  }
  int status = 0;
  struct rusage usage;
  if (wait4(pid, &status, 0, &usage) != pid) return 125;
  FILE* report = fopen(argv[1], "w");
  if (report == NULL) return 125;
  fprintf(report, "%ld\n", usage.ru_maxrss);
  fclose(report);
  if (WIFSIGNALED(status)) {
    signal(WTERMSIG(status), SIG_DFL);
    raise(WTERMSIG(status));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 125;
}
