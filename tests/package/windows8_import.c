/* A program that imports a function of Windows 8, on which the check of
   windows_imports_test.sh must fail. */
#include <windows.h>

int main(void) {
  FILETIME now;
  GetSystemTimePreciseAsFileTime(&now);
  return (int)(now.dwLowDateTime & 1);
}
