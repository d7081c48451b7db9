// The tool as each system's entry point sees it: the arguments and the
// platform in, the exit status out. The run provides it; the entry points
// only call it, so the platform layer knows nothing of what lies above.
#pragma once

#include <span>
#include <string_view>

#include "platform/platform.hpp"

namespace velmext {

// The exit status of a run that ended with a failure report, and of a
// process that could not be made ready to run at all.
inline constexpr int exit_failure = 255;

// `arguments` without the program's own name.
int run_command_line(std::span<const std::string_view> arguments, Platform& platform);

}  // namespace velmext
