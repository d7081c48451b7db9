#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velmext {

// "<stem>_<entry number>.wav".
std::string make_output_name(std::string_view stem, int entry_number);

// What the outputs of an archive are named after: the archive's name, which
// puts them next to it, or, with an output directory, that directory and the
// archive's name without its own directory part.
std::string output_stem(std::string_view archive_name, std::optional<std::string_view> output_dir);

}  // namespace velmext
