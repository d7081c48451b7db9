// One whole run of the tool, from the banner to the exit status.
#pragma once

#include <string_view>

#include "platform/platform.hpp"
#include "run/extraction_run.hpp"
#include "run/invocation.hpp"

namespace velmext {

// The run a command line asks for.
int run_extraction(RunRequest request, Platform& platform);
// The same for a command tail given as one string.
int run_extraction(std::string_view command_tail, Platform& platform);

}  // namespace velmext
