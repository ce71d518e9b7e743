/* A command interpreter for tests: "stub_comspec /c cls" writes <cls>, so
 * that each screen clearing shows in the output, at its place, by name. */
#include <fcntl.h>
#include <io.h>
#include <stdio.h>

int main(int argc, char** argv) {
  _setmode(1, _O_BINARY);
  printf("<%s>", argc > 1 ? argv[argc - 1] : "");
  return 0;
}
