// The console the dialogue talks to. Implementations: POSIX terminal/pipes,
// and in-memory or fault-injecting ones for tests.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/status.hpp"

namespace velmext {

// Every console line ends with these two bytes, whatever the output is.
inline constexpr std::string_view line_break = "\r\n";

// The longest answer line the console accepts.
inline constexpr std::size_t max_answer_length = 255;

// Input that goes on this long without a line end counts as ended, so that
// an endless stream (/dev/zero) cannot keep the tool reading.
inline constexpr std::size_t max_unended_line = 64 * 1024;

struct LineRead {
  std::string text;
  bool interrupted = false;  // Ctrl+C ended the edit
};

class Console {
 public:
  virtual ~Console() = default;

  virtual bool input_is_terminal() const = 0;
  virtual bool output_is_terminal() const = 0;
  // Whether the channel of write_diagnostic (standard error) is a terminal.
  virtual bool diagnostic_is_terminal() const = 0;
  // Whether the diagnostic channel is the very file the output goes to (one
  // terminal, one file both are redirected to), so that a line written to
  // it would repeat what the output already shows.
  virtual bool diagnostics_join_output() const = 0;

  virtual Status clear_screen() = 0;
  virtual Status write(std::string_view bytes) = 0;
  // Writes the prompt, then reads one line behind it, echoed, with the
  // cursor left at the start of the next line (unless interrupted). At a
  // terminal the line is edited and holds at most max_length bytes; a line
  // from a pipe or file comes back whole even when it is longer, never cut
  // into a shorter one. A line that reaches max_unended_line bytes without
  // its end is an input_past_end_of_file.
  virtual Result<LineRead> read_line(std::string_view prompt, std::size_t max_length) = 0;
  // Drops keys typed ahead and waits for one key press.
  virtual Status wait_for_key() = 0;
  // Last-resort channel for a report the console itself could not take.
  virtual void write_diagnostic(std::string_view bytes) noexcept = 0;
};

// The text and its line break in one write.
Status write_line(Console& console, std::string_view text);

// `text` from outside the tool (a name) as the console shows it: control
// bytes in caret notation on a terminal, every byte as it is elsewhere.
std::string as_shown(const Console& console, std::string_view text);
// The same for a diagnostic, by what its channel is.
std::string as_shown_in_diagnostic(const Console& console, std::string_view text);

// Neither side redirected: a person sits at a terminal.
inline bool is_interactive(const Console& console) {
  return console.input_is_terminal() && console.output_is_terminal();
}

}  // namespace velmext
