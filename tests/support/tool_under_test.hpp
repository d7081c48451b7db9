// Which build of the tool the end-to-end tests run: the POSIX binary, or
// the Windows one under Wine. The same tests are built once for each.
#pragma once

#include <gtest/gtest.h>

#include <string>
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
