// The texts behind --help and --version, and the report of a command line
// the tool does not take. They bypass the dialogue and, unlike it, end their
// lines with LF alone.
#pragma once

#include <span>
#include <string_view>

#include "platform/console.hpp"
#include "platform/file.hpp"

namespace velmext {

inline constexpr std::string_view text_line_end = "\n";

// Which README --help names: the installed one, or, for a build that is not
// installed (its installed README is absent), the one beside its sources.
enum class ReadmePlace { installed, sources };
ReadmePlace find_readme(FileSystem& files);

std::span<const std::string_view> help_lines(ReadmePlace readme);
std::span<const std::string_view> version_lines();

// Prints the lines, each with an LF; a failed write is reported on the
// diagnostic channel. The exit status.
int print_lines(Console& console, std::span<const std::string_view> lines);

// "velmext: MESSAGE" and a hint to --help on the diagnostic channel. The
// exit status.
int report_usage_error(Console& console, std::string_view message);

// "velmext: NAME: WHAT" on the diagnostic channel.
void report_about(Console& console, std::string_view name, std::string_view what);

}  // namespace velmext
