// Answer lines from a file or pipe, which end in LF, CR or CR LF: how every
// system's console reads when its input is no terminal.
#pragma once

#include <functional>
#include <string>

#include "platform/console.hpp"
#include "platform/status.hpp"

namespace velmext {

class PipedLines {
 public:
  // What a console's next byte is when it is none; any other value below
  // zero is no byte this time, and the byte is asked for again.
  static constexpr int end_of_input = -1;
  static constexpr int read_error = -2;

  // The next line without its end, whole however long, echoed behind the
  // prompt with a line break (in caret notation at a terminal) so that a
  // transcript of piped input reads like a typed session. A last line
  // without an end counts; input that ends before any byte of a line is
  // input past its end, and so is a line that reaches max_unended_line
  // bytes, after which the input counts as ended. A system whose piped
  // text may come in another code page gives `as_utf8`, which the line goes
  // through before it is echoed and returned.
  using TextDecoder = std::function<std::string(std::string)>;
  Result<LineRead> read(const std::function<int()>& next_byte, Console& console,
                        const TextDecoder& as_utf8 = {});

  // Whether a line ran on too long: no more input is to be read.
  bool ended() const { return ended_; }

 private:
  bool skip_line_feed_ = false;  // the last line ended with CR
  bool ended_ = false;
};

}  // namespace velmext
