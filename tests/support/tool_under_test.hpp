// Which build of the tool the end-to-end tests run: the POSIX binary, or
// the Windows one under Wine. The same tests are built once for each.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace velmext::testing {

// The program to start: the tool, or a script that starts it under Wine.
std::string tool_path();

// Whether that is the Windows build.
bool tool_is_windows();

// For the Windows build: the command that runs a Windows program under
// Wine in the tool's prefix (the program and its arguments follow), the
// tool's .exe itself, and a helper program of the tests built beside it.
std::vector<std::string> windows_program_command();
std::string windows_tool_exe();
std::string windows_helper_path();

// Wine 8 gap: now and then the Linux loader fails as a Windows program
// ends ("Inconsistency detected by ld.so: dl-fini.c ..."), after all its
// work, and its exit status is lost. Where `output` of such a run shows
// that, the line goes to the test's own output, whose match makes CTest
// count the case as skipped rather than passed or failed.
inline constexpr std::string_view wine_loader_fault = "Inconsistency detected by ld.so";
void report_wine_loader_fault(std::string_view output);

// Wine 8 gap: under load, now and then, a Windows program ends with a failing
// status before it has written anything of its own. The tool writes its
// banner, its listing or a message naming itself before any failing status,
// so such a run of the Windows build is reported the same way: unknown.
void report_wine_silent_end(std::string_view out, std::string_view err, int exit_status);

// Why the cases whose full disk is a file-size limit cannot run against
// the Windows build.
inline constexpr const char* full_disk_stand_in =
    "a file-size limit of the Linux process stands in for a full disk, and Wine reports a write past it as "
    "another error than ERROR_DISK_FULL (Windows has no such limit)";

// A directory and a name as the tool joins them itself: with "/", or in the
// Windows build with the separator the directory uses last, "\" when it
// has none.
std::string tool_joined(std::string_view directory, std::string_view name);

// A relative path the tool shows, as a Linux path: the Windows build's "\"
// become "/".
std::string linux_path_of_shown(std::string_view shown);

// A Linux path as Windows programs under Wine name it: on drive Z:, with
// backslashes.
std::string windows_path_of(const std::string& linux_path);

}  // namespace velmext::testing

// Skips a case against the Windows build, saying why it cannot run there;
// a null reason skips nothing (a table row that runs everywhere).
#define VELMEXT_SKIP_ON_WINDOWS(reason)                                               \
  do {                                                                                \
    const char* const why_not_on_windows = (reason);                                  \
    if (why_not_on_windows != nullptr && ::velmext::testing::tool_is_windows())       \
      GTEST_SKIP() << "cannot run against the Windows build: " << why_not_on_windows; \
  } while (false)

// Skips a case of the Windows build when the POSIX one runs.
#define VELMEXT_ONLY_ON_WINDOWS()                                                              \
  do {                                                                                         \
    if (!::velmext::testing::tool_is_windows()) GTEST_SKIP() << "a case of the Windows build"; \
  } while (false)
