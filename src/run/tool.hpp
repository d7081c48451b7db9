// The tool as each system's entry point sees it: the arguments and the
// platform in, the exit status out.
#pragma once

#include <span>
#include <string_view>

#include "platform/platform.hpp"

namespace velmext {

// Every exit status the tool ends with.
inline constexpr int exit_success = 0;
inline constexpr int exit_archive_missing = 1;
inline constexpr int exit_entry_missing = 1;      // --entries chose one the archive lacks
inline constexpr int exit_no_suggestion = 1;      // --format auto met an archive with no suggestion
inline constexpr int exit_pack_refused = 1;       // --pack refused its files or limits, wrote nothing
inline constexpr int exit_preview_too_large = 1;  // --preview: more entry bytes than --preview-max
inline constexpr int exit_outputs_clash = 1;      // an archive's outputs would replace an archive or outputs
inline constexpr int exit_usage_error = 2;
// A run stopped by Ctrl+C at a prompt, as a shell reports one ended by SIGINT.
inline constexpr int exit_break = 130;
// A run that ended with a failure report, and a process that could not be
// made ready to run at all.
inline constexpr int exit_failure = 255;

// `arguments` without the program's own name.
int run_command_line(std::span<const std::string_view> arguments, Platform& platform);

}  // namespace velmext
