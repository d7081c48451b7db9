/*
 * Builds complete lines for the console and picks, by whether the channel is a terminal, between
 * visible and raw text.
 */
#include "platform/console.hpp"

#include "platform/visible_text.hpp"

namespace velmext {

Status write_line(Console& console, std::string_view text) {
  std::string line;
  line.reserve(text.size() + line_break.size());
  // Joined first, so text and break go out in one write call.
  line.append(text).append(line_break);
  return console.write(line);
}

std::string as_shown(const Console& console, std::string_view text) {
  return console.output_is_terminal() ? make_visible(text) : std::string(text);
}

std::string as_shown_in_diagnostic(const Console& console, std::string_view text) {
  return console.diagnostic_is_terminal() ? make_visible(text) : std::string(text);
}

}  // namespace velmext
