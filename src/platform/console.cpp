#include "platform/console.hpp"

namespace velmext {

Status write_line(Console& console, std::string_view text) {
  std::string line;
  line.reserve(text.size() + line_break.size());
  line.append(text).append(line_break);
  return console.write(line);
}

}  // namespace velmext
