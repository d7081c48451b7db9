/*
 * Supplies answer lines in two ways: PipedLines assembles them from buffered bytes, and edit_line
 * feeds keys to a LineEditor until an outcome other than editing.
 */
#include "platform/console_input.hpp"

#include <utility>

namespace velmext {

int InputBytes::next() {
  if (position_ == buffered_) {
    const std::optional<std::size_t> n = read_some_(buffer_);
    if (!n) return read_error;
    if (*n == 0) return end_of_input;
    buffered_ = *n;
    position_ = 0;
  }
  return static_cast<int>(buffer_[position_++]);
}

Result<LineRead> PipedLines::read(InputBytes& input, Console& console, std::size_t max_length) {
  std::string line;
  bool any_byte = false;
  for (;;) {
    const int byte = input.next();
    if (byte == InputBytes::read_error) return ErrorKind::device_io_error;
    if (byte == InputBytes::end_of_input) {
      // A line feed skipped after CR does not count as a byte, so input ending in CR LF yields no
      // extra empty line.
      if (!any_byte) return ErrorKind::input_past_end_of_file;
      break;
    }
    // Spans calls: the LF of a CR LF pair is only met when the next line is read.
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
    // Excess bytes are dropped but still consumed, so they cannot turn up as the next answer.
    if (line.size() < max_length) line.push_back(static_cast<char>(byte));
  }
  if (const Status s = write_line(console, line); s != ErrorKind::none) return s;
  return LineRead{std::move(line), false};
}

Result<LineRead> edit_line(Console& console, std::size_t max_length, const NextKey& next_key) {
  LineEditor editor(max_length);
  for (;;) {
    Result<std::optional<Key>> key = next_key();
    if (!key.ok()) return key.error();
    // An event that is no key leaves the edit as it is.
    if (!key.value()) continue;
    const EditStep step = editor.apply(*key.value());
    if (!step.echo.empty()) {
      if (const Status s = console.write(step.echo); s != ErrorKind::none) return s;
    }
    if (step.outcome != EditStep::Outcome::editing) {
      return LineRead{editor.text(), step.outcome == EditStep::Outcome::interrupted};
    }
  }
}

}  // namespace velmext
