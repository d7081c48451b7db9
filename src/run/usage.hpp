// The texts behind --help and --version, which bypass the dialogue.
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/console.hpp"

namespace velmext {

// The lines to print when the whole command line is --help, -h or --version.
std::optional<std::vector<std::string_view>> informational_text(std::span<const std::string_view> arguments);

// Prints them; the exit status.
int print_informational(Console& console, std::span<const std::string_view> lines);

}  // namespace velmext
