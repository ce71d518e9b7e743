/* Starts a Windows program with COMSPEC naming another command interpreter.
 * Wine sets COMSPEC itself when a program starts from outside, but a child
 * inherits what its parent sets:
 *   with_comspec <interpreter> <program> [arguments...]
 * The exit status is the program's. */
#include <errno.h>
#include <process.h>
#include <stdio.h>
#include <string.h>
#include <stdlib.h>
#include <windows.h>

int main(int argc, char** argv) {
  if (argc < 3) return 125;
  SetEnvironmentVariableA("COMSPEC", argv[1]);
  intptr_t status = _spawnv(_P_WAIT, argv[2], (const char* const*)&argv[2]);
  if (status < 0) {
    fprintf(stderr, "with_comspec: cannot start %s: %s (Windows error %lu)\n", argv[2], strerror(errno),
            (unsigned long)GetLastError());
    return 126;
  }
  return (int)status;
}
