#include "archive/output_name.hpp"

namespace velmext {

std::string make_output_name(std::string_view archive_name, int entry_number) {
  std::string name(archive_name);
  name += '_';
  name += std::to_string(entry_number);
  name += ".wav";
  return name;
}

}  // namespace velmext
