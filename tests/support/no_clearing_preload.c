/* Loaded with LD_PRELOAD into velmok: system(), which runs the screen-
 * clearing command, does nothing and succeeds.  Long runs then measure the
 * program itself and not thousands of shells. */
int system(const char* command) {
  (void)command;
  return 0;
}
