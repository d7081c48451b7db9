// The parts of reading answers that every system's console shares: bytes
// taken one at a time from reads of a buffer's worth, answer lines from a
// file or pipe, and the line editor driven by keys.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "platform/console.hpp"
#include "platform/line_editor.hpp"
#include "platform/status.hpp"

namespace velmext {

class InputBytes {
 public:
  static constexpr int end_of_input = -1;
  static constexpr int read_error = -2;

  // One read from the system into `out`: the bytes stored, 0 at the end of
  // the input, nothing on a read error.
  using ReadSome = std::function<std::optional<std::size_t>(std::span<std::byte> out)>;

  explicit InputBytes(ReadSome read_some) : read_some_(std::move(read_some)) {}

  // The next byte, end_of_input or read_error.
  int next();
  // Forgets bytes read but not yet taken: keys typed ahead.
  void drop_buffered() { buffered_ = position_ = 0; }

 private:
  ReadSome read_some_;
  std::array<std::byte, 4096> buffer_{};
  std::size_t buffered_ = 0;
  std::size_t position_ = 0;
};

// Answer lines from a file or pipe, which end in LF, CR or CR LF.
class PipedLines {
 public:
  // The next line without its end, cut to `max_length` bytes and echoed
  // behind the prompt with a line break, so that a transcript of piped
  // input reads like a typed session. A last line without an end counts;
  // input that ends before any byte of a line is input past its end.
  Result<LineRead> read(InputBytes& input, Console& console, std::size_t max_length);

 private:
  bool skip_line_feed_ = false;  // the last line ended with CR
};

// The next key typed, nothing for an event that is no key, or the error
// that ended the input.
using NextKey = std::function<Result<std::optional<Key>>()>;

// Edits one line of at most `max_length` bytes with keys from `next_key`,
// echoing each step on `console`.
Result<LineRead> edit_line(Console& console, std::size_t max_length, const NextKey& next_key);

}  // namespace velmext
