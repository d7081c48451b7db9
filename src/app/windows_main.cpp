// velmext on Windows: builds the console and the file system and hands them
// to the tool with its arguments. The words come as the C runtime splits
// the command line (quotes group a name with blanks), converted to UTF-8.
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.hpp"
#include "platform/windows/control_events.hpp"
#include "platform/windows/wide_text.hpp"
#include "platform/windows/windows_console.hpp"
#include "platform/windows/windows_file_system.hpp"
#include "run/tool.hpp"

int wmain(int argc, wchar_t** argv) {
  velmext::install_control_handler();
  std::vector<std::string> words;
  for (int i = 1; i < argc; ++i) words.push_back(velmext::to_utf8(argv[i]));
  const std::vector<std::string_view> arguments(words.begin(), words.end());
  velmext::WindowsConsole console;
  velmext::WindowsFileSystem files;
  velmext::Platform platform{console, files};
  return velmext::run_command_line(arguments, platform);
}
