// velmext on POSIX systems: builds the terminal console and the file system
// and hands them to the tool with its arguments.
#include <string_view>
#include <vector>

#include "platform/posix/posix_console.hpp"
#include "platform/posix/posix_file_system.hpp"
#include "platform/posix/process_setup.hpp"
#include "run/tool.hpp"

int main(int argc, char** argv) {
  if (!velmext::prepare_process()) return velmext::exit_failure;
  const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  velmext::PosixConsole console;
  velmext::PosixFileSystem files;
  velmext::Platform platform{console, files};
  return velmext::run_command_line(arguments, platform);
}
