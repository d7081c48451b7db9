/*
 * Turns the build's macros into functions that say which tool build runs, and adapts paths and
 * failure reports to it. The reports and the path conversions for shown and joined names depend on
 * the Windows flag; in the POSIX build the reports print nothing and shown paths stay unchanged.
 */
#include "tool_under_test.hpp"

#include <algorithm>
#include <iostream>

#if !defined(VELMEXT_TOOL_PATH) || !defined(VELMEXT_TOOL_IS_WINDOWS) || !defined(VELMEXT_WINE_RUN) || \
    !defined(VELMEXT_WINE_PREFIX) || !defined(VELMEXT_WINDOWS_EXE) || !defined(VELMEXT_WINDOWS_HELPER)
#error "the build names the tool under test and, for the Windows build, how Wine runs it"
#endif

namespace velmext::testing {

std::string tool_path() { return VELMEXT_TOOL_PATH; }

bool tool_is_windows() { return VELMEXT_TOOL_IS_WINDOWS != 0; }

std::vector<std::string> windows_program_command() {
  return {VELMEXT_WINE_RUN, "--prefix", VELMEXT_WINE_PREFIX};
}

std::string windows_tool_exe() { return VELMEXT_WINDOWS_EXE; }

std::string windows_helper_path() { return VELMEXT_WINDOWS_HELPER; }

void report_wine_loader_fault(std::string_view output) {
  const auto at = output.find(wine_loader_fault);
  if (!tool_is_windows() || at == std::string_view::npos) return;
  const auto end = output.find('\n', at);
  // Prints from the fault text up to its line end, or to the end of the output when no newline
  // follows.
  std::cout << "Wine 8 gap, the result of this case is unknown: "
            << output.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at)
            << std::endl;
}

void report_wine_silent_end(std::string_view out, std::string_view err, int exit_status) {
  // Every message of the tool's own names it, in small or in capital letters.
  const bool tool_spoke = !out.empty() || err.find("velmext") != std::string_view::npos ||
                          err.find("VELMEXT") != std::string_view::npos;
  // Any standard output counts as the tool's own, but standard error must name it, since Wine
  // writes there too.
  if (!tool_is_windows() || exit_status == 0 || tool_spoke) return;
  std::cout << "Wine 8 gap, the result of this case is unknown: the Windows program ended with status "
            << exit_status << " before writing anything of its own";
  if (!err.empty()) std::cout << "; Wine said: " << err.substr(0, err.find('\n'));
  std::cout << std::endl;
}

std::string tool_joined(std::string_view directory, std::string_view name) {
  char separator = '/';
  if (tool_is_windows()) {
    const auto last = directory.find_last_of("\\/");
    // A directory C:\a/b gets a slash, because that is its last separator.
    separator = last == std::string_view::npos ? '\\' : directory[last];
  }
  return std::string(directory) + separator + std::string(name);
}

std::string linux_path_of_shown(std::string_view shown) {
  std::string path(shown);
  // Only for the Windows build: in a POSIX name a backslash is an ordinary character.
  if (tool_is_windows()) std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

std::string windows_path_of(const std::string& linux_path) {
  // The path must be absolute: /tmp/a becomes Z:\tmp\a, while tmp/a would become Z:tmp\a, relative
  // to the drive's current directory.
  std::string path = "Z:" + linux_path;
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

}  // namespace velmext::testing
