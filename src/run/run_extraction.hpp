// One whole run of the tool, from the banner to the exit status.
#pragma once

#include <string_view>

#include "run/extraction_run.hpp"

namespace velmext {

inline constexpr int exit_success = 0;
inline constexpr int exit_archive_missing = 1;
inline constexpr int exit_failure = 255;

int run_extraction(std::string_view command_tail, Platform& platform);

}  // namespace velmext
