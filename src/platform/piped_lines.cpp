/*
 * Builds one line per call from single bytes that a callback supplies, then converts, echoes and
 * returns it. A pending line feed and the ended state carry over between calls, so one object must
 * serve the whole input.
 */
#include "platform/piped_lines.hpp"

#include <string>
#include <utility>

namespace velmext {

Result<LineRead> PipedLines::read(const std::function<int()>& next_byte, Console& console,
                                  const TextDecoder& as_utf8) {
  std::string line;
  bool any_byte = false;
  for (;;) {
    const int byte = ended_ ? end_of_input : next_byte();
    if (byte == read_error) return ErrorKind::device_io_error;
    if (byte == end_of_input) {
      if (!any_byte) return ErrorKind::input_past_end_of_file;
      break;
    }
    if (byte < 0) continue;
    // The LF of a CR LF is dropped on the next call, as waiting for it here could block. It goes
    // before any_byte is set, so "a\r\n" gives one line, not an empty second.
    if (skip_line_feed_) {
      skip_line_feed_ = false;
      if (byte == '\n') continue;
    }
    any_byte = true;
    if (byte == '\n') break;
    if (byte == '\r') {
      skip_line_feed_ = true;
      break;
    }
    line.push_back(static_cast<char>(byte));
    if (line.size() == max_unended_line) {
      ended_ = true;
      return ErrorKind::input_past_end_of_file;
    }
  }
  if (as_utf8) line = as_utf8(std::move(line));
  if (const Status s = write_line(console, as_shown(console, line)); s != ErrorKind::none) return s;
  return LineRead{std::move(line), false};
}

}  // namespace velmext
