// The console on standard input and output: a line editor at a terminal,
// plain line reading with echo when input comes from a file or pipe.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/console.hpp"
#include "platform/line_editor.hpp"
#include "platform/piped_lines.hpp"

namespace velmext {

class PosixConsole final : public Console {
 public:
  PosixConsole(int input_fd = 0, int output_fd = 1, int diagnostic_fd = 2);

  bool input_is_terminal() const override { return input_terminal_; }
  bool output_is_terminal() const override { return output_terminal_; }
  bool diagnostic_is_terminal() const override { return diagnostic_terminal_; }
  bool diagnostics_join_output() const override { return diagnostics_join_output_; }
  Status clear_screen() override;
  Status write(std::string_view bytes) override;
  Result<LineRead> read_line(std::string_view prompt, std::size_t max_length) override;
  Status wait_for_key() override;
  void write_diagnostic(std::string_view bytes) noexcept override;

 private:
  Result<LineRead> edit_line(std::string_view prompt, std::size_t max_length, ControlBytes controls);
  // Next input byte, -1 at the end of input, -2 on a read error, -3 when
  // the tool was stopped and has resumed since the last byte.
  int next_byte();
  // Keeps what the screen line shows behind the last line break, to show
  // it again after a stop.
  void remember(std::string_view bytes);

  int input_fd_;
  int output_fd_;
  int diagnostic_fd_;
  bool input_terminal_;
  bool output_terminal_;
  bool diagnostic_terminal_;
  bool diagnostics_join_output_;
  std::array<std::byte, 4096> buffer_{};
  std::size_t buffered_ = 0;
  std::size_t position_ = 0;
  PipedLines piped_lines_;
  std::string unfinished_line_;
  bool input_ended_ = false;  // the end of input was typed: later prompts meet it too
};

}  // namespace velmext
