/* Plays a user at a real Windows console: attaches to the console of a
 * running program, types into it as key events and reads its screen back,
 * following a script.
 *   console_driver <program.exe> <script> <screens>
 * The program is found by its file name among the running processes.  Each
 * line of the script (UTF-8) is one step:
 *   screen TEXT   wait until a row of the screen holds TEXT
 *   absent TEXT   wait until no row of the screen holds TEXT
 *   line TEXT     type TEXT and Enter
 *   ctrl X        type Ctrl+X (X a letter)
 *   codepage N    check that the console's input and output code pages are N
 *   dump          append the screen to <screens>
 *   ends N        wait until the program has ended with exit status N (*: any)
 * Every wait has a deadline.  A failed step writes what failed and the
 * screen to standard error; the exit status is then 1 (2: bad arguments or
 * script, 3: Wine never showed the program or its console). */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>
#include <windows.h>
#include <tlhelp32.h>

enum { deadline_ms = 60000, poll_ms = 20, max_rows = 300 };

static HANDLE screen_out, keyboard_in;

static BOOL past(DWORD start) { return GetTickCount() - start > deadline_ms; }

static DWORD find_program(const char* name) {
  wchar_t wide_name[MAX_PATH];
  MultiByteToWideChar(CP_UTF8, 0, name, -1, wide_name, MAX_PATH);
  DWORD start = GetTickCount();
  do {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot != INVALID_HANDLE_VALUE) {
      PROCESSENTRY32W entry = {.dwSize = sizeof entry};
      for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        if (_wcsicmp(entry.szExeFile, wide_name) == 0) {
          CloseHandle(snapshot);
          return entry.th32ProcessID;
        }
      }
      CloseHandle(snapshot);
    }
    Sleep(poll_ms);
  } while (!past(start));
  return 0;
}

/* The screen, row after row without trailing blanks, in UTF-8; the rows
 * after the last one with text are left out. */
static char* read_screen(void) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(screen_out, &info)) return NULL;
  int width = info.dwSize.X, rows = info.dwSize.Y < max_rows ? info.dwSize.Y : max_rows;
  size_t size = (size_t)rows * (3 * (size_t)width + 1) + 1, length = 0, last = 0;
  char* text = malloc(size);
  wchar_t* row = malloc(sizeof(wchar_t) * (size_t)width);
  if (text == NULL || row == NULL) abort();
  for (int y = 0; y < rows; ++y) {
    DWORD count = 0;
    COORD at = {0, (SHORT)y};
    ReadConsoleOutputCharacterW(screen_out, row, (DWORD)width, at, &count);
    while (count > 0 && row[count - 1] == L' ') --count;
    length += (size_t)WideCharToMultiByte(CP_UTF8, 0, row, (int)count, text + length, (int)(size - length - 2), NULL, NULL);
    if (count > 0) last = length;
    text[length++] = '\n';
  }
  text[last > 0 ? last + 1 : 0] = '\0';
  free(row);
  return text;
}

static BOOL screen_holds(const char* wanted) {
  char* screen = read_screen();
  BOOL found = screen != NULL && strstr(screen, wanted) != NULL;
  free(screen);
  return found;
}

static BOOL wait_for_screen(const char* wanted, BOOL present) {
  DWORD start = GetTickCount();
  while (screen_holds(wanted) != present) {
    if (past(start)) return FALSE;
    Sleep(poll_ms);
  }
  return TRUE;
}

static void press(wchar_t character, WORD key, DWORD control) {
  INPUT_RECORD events[2];
  DWORD written;
  for (int i = 0; i < 2; ++i) {
    events[i].EventType = KEY_EVENT;
    events[i].Event.KeyEvent = (KEY_EVENT_RECORD){.bKeyDown = i == 0, .wRepeatCount = 1, .wVirtualKeyCode = key,
                                                  .uChar.UnicodeChar = character, .dwControlKeyState = control};
  }
  WriteConsoleInputW(keyboard_in, events, 2, &written);
}

static void type_line(const char* text) {
  wchar_t wide[1024];
  int count = MultiByteToWideChar(CP_UTF8, 0, text, -1, wide, 1024) - 1;
  for (int i = 0; i < count; ++i) press(wide[i], 0, 0);
  press(L'\r', VK_RETURN, 0);
}

static void append_screen(const char* path) {
  char* screen = read_screen();
  FILE* file = fopen(path, "ab");
  if (file != NULL && screen != NULL) fprintf(file, "=== screen ===\n%s", screen);
  if (file != NULL) fclose(file);
  free(screen);
}

static int failed(const char* step) {
  char* screen = read_screen();
  fprintf(stderr, "console_driver: failed: %s\n--- the screen ---\n%s--- end of the screen ---\n", step,
          screen != NULL ? screen : "(unreadable)\n");
  free(screen);
  return 1;
}

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  FILE* script = fopen(argv[2], "rb");
  if (script == NULL) return 2;

  DWORD pid = find_program(argv[1]);
  HANDLE program = pid != 0 ? OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid) : NULL;
  if (program == NULL) {
    fprintf(stderr, "console_driver: %s is not running\n", argv[1]);
    return 3;
  }
  FreeConsole();
  DWORD start = GetTickCount();
  while (!AttachConsole(pid)) {
    if (past(start)) {
      fprintf(stderr, "console_driver: cannot attach to the console of %s (Windows error %lu)\n", argv[1],
              (unsigned long)GetLastError());
      return 3;
    }
    Sleep(poll_ms);
  }
  /* Ctrl+C goes to every process of the console: it must end the program,
   * not the driver. */
  SetConsoleCtrlHandler(NULL, TRUE);
  screen_out = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                           OPEN_EXISTING, 0, NULL);
  keyboard_in = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                            OPEN_EXISTING, 0, NULL);
  if (screen_out == INVALID_HANDLE_VALUE || keyboard_in == INVALID_HANDLE_VALUE) return 3;

  char step[1024];
  while (fgets(step, sizeof step, script) != NULL) {
    step[strcspn(step, "\r\n")] = '\0';
    char* argument = strchr(step, ' ');
    argument = argument != NULL ? argument + 1 : step + strlen(step);
    if (strncmp(step, "screen ", 7) == 0) {
      if (!wait_for_screen(argument, TRUE)) return failed(step);
    } else if (strncmp(step, "absent ", 7) == 0) {
      if (!wait_for_screen(argument, FALSE)) return failed(step);
    } else if (strncmp(step, "line ", 5) == 0 || strcmp(step, "line") == 0) {
      type_line(argument);
    } else if (strncmp(step, "ctrl ", 5) == 0 && argument[0] >= 'A' && argument[0] <= 'Z') {
      press((wchar_t)(argument[0] - 'A' + 1), (WORD)argument[0], LEFT_CTRL_PRESSED);
    } else if (strncmp(step, "codepage ", 9) == 0) {
      UINT wanted = (UINT)strtoul(argument, NULL, 10);
      if (GetConsoleCP() != wanted || GetConsoleOutputCP() != wanted) {
        fprintf(stderr, "console_driver: code pages %u (input) and %u (output)\n", GetConsoleCP(), GetConsoleOutputCP());
        return failed(step);
      }
    } else if (strcmp(step, "dump") == 0) {
      append_screen(argv[3]);
    } else if (strncmp(step, "ends ", 5) == 0) {
      DWORD status;
      if (WaitForSingleObject(program, deadline_ms) != WAIT_OBJECT_0 || !GetExitCodeProcess(program, &status))
        return failed(step);
      if (strcmp(argument, "*") != 0 && status != strtoul(argument, NULL, 0)) {
        fprintf(stderr, "console_driver: exit status %lu (0x%lx)\n", (unsigned long)status, (unsigned long)status);
        return failed(step);
      }
    } else if (step[0] != '\0' && step[0] != '#') {
      fprintf(stderr, "console_driver: not a step: %s\n", step);
      return 2;
    }
  }
  return 0;
}
