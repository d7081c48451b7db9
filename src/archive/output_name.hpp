#pragma once

#include <string>
#include <string_view>

namespace velmext {

// "<archive name>_<entry number>.wav", next to the archive.
std::string make_output_name(std::string_view archive_name, int entry_number);

}  // namespace velmext
