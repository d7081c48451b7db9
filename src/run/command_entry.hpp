// The tool from its arguments to its exit status: the options decide
// between help, version and a run over an archive.
#pragma once

#include <span>
#include <string_view>

#include "platform/platform.hpp"

namespace velmext {

// `arguments` without the program's own name.
int run_command_line(std::span<const std::string_view> arguments, Platform& platform);

}  // namespace velmext
