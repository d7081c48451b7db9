// A Windows program the end-to-end tests run under Wine beside the tool:
//   velmext_test_helper open FILE   holds FILE open with no sharing
//   velmext_test_helper lock FILE   holds FILE open, shared, and locked whole
//   velmext_test_helper console     prints the console's input mode and output code page
// A holder says "held" (or "failed CODE") on its first line and lets go at
// the end of its input.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

void say(const std::string& text) {
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

void wait_for_end_of_input() {
  char byte = 0;
  DWORD got = 0;
  while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), &byte, 1, &got, nullptr) && got == 1) {
  }
}

int hold(const wchar_t* file, bool lock) {
  const DWORD sharing = lock ? FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE : 0;
  const HANDLE handle = CreateFileW(file, GENERIC_READ | GENERIC_WRITE, sharing, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  OVERLAPPED from_start{};
  if (handle == INVALID_HANDLE_VALUE ||
      (lock && !LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD,
                           &from_start))) {
    say("failed " + std::to_string(GetLastError()) + "\n");
    return 1;
  }
  say("held\n");
  wait_for_end_of_input();
  CloseHandle(handle);
  return 0;
}

int show_console() {
  DWORD mode = 0;
  const bool console = GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
  char line[80];
  std::snprintf(line, sizeof line, "input mode %s%lx, output code page %u\r\n", console ? "" : "none ",
                static_cast<unsigned long>(mode), GetConsoleOutputCP());
  say(line);
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::wstring what = argc > 1 ? argv[1] : L"";
  if (what == L"console") return show_console();
  if (argc == 3 && (what == L"open" || what == L"lock")) return hold(argv[2], what == L"lock");
  say("usage: velmext_test_helper open|lock FILE | console\n");
  return 2;
}
