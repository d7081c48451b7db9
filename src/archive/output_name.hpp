#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/name_matching.hpp"

namespace velmext {

// "<stem>_<entry number>.wav".
std::string make_output_name(std::string_view stem, int entry_number);

// What the outputs of an archive are named after: the archive's name, which
// puts them next to it, or, with an output directory, that directory and the
// archive's name without its own directory part, joined with the system's
// separator ("/", or "\" on Windows) unless the directory ends in a
// separator or, on Windows, is a drive letter alone ("d:" names the current
// directory of D:).
std::string output_stem(std::string_view archive_name, std::optional<std::string_view> output_dir,
                        PathStyle style = host_path_style);

// The output directory with an archive's directory part below it, as
// cp --parents keeps it: the part without its root ("/", or on Windows a
// drive letter or network share) and its "." parts, joined with the
// system's separator. The part must hold no "..".
std::string output_dir_with_parents(std::string_view output_dir, std::string_view archive_directory,
                                    PathStyle style = host_path_style);

// Whether a path holds a ".." part, which --parents refuses.
bool has_parent_part(std::string_view path, PathStyle style = host_path_style);

}  // namespace velmext
