// The lines the tool writes on the diagnostic channel (standard error) about
// a file: "velmext: NAME: REASON", LF-ended, for scripts and logs, beside
// what the dialogue shows on standard output.
#pragma once

#include <string>
#include <string_view>

#include "platform/console.hpp"
#include "platform/failure.hpp"

namespace velmext {

// What stands for the console's streams where one of them failed.
inline constexpr std::string_view standard_input_name = "standard input";
inline constexpr std::string_view standard_output_name = "standard output";

// "Permission denied (Path/File access error at 2200:0020)": the system's
// description, then the dialogue's message and address; the message and
// address alone when the system gave no description.
std::string failure_reason(const Failure& failure);

// "velmext: NAME: REASON" and an LF; "velmext: REASON" without a name.
std::string diagnostic_line(std::string_view name, std::string_view reason);

// "velmext: warning: NAME: TEXT" and an LF.
std::string warning_line(std::string_view name, std::string_view text);

// Whether a line about the run belongs on the diagnostic channel: always
// when the output says nothing (quiet), else only where the channel is not
// the very file the output goes to, which already shows the run's report.
bool diagnostics_add_to_output(const Console& console, bool quiet);

// The line about a failure, its name in the channel's visible form, written
// where it belongs.
void tell_failure(Console& console, const Failure& failure, bool quiet) noexcept;

// A line about `name` (as on disk), written where it belongs.
void tell_about(Console& console, std::string_view name, std::string_view reason, bool quiet) noexcept;
void tell_warning(Console& console, std::string_view name, std::string_view text, bool quiet) noexcept;

}  // namespace velmext
