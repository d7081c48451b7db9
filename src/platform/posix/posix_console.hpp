// The console on standard input and output: a line editor at a terminal,
// plain line reading with echo when input comes from a file or pipe.
#pragma once

#include <cstddef>

#include "platform/console.hpp"
#include "platform/console_input.hpp"

namespace velmext {

class PosixConsole final : public Console {
 public:
  PosixConsole(int input_fd = 0, int output_fd = 1, int diagnostic_fd = 2);

  bool input_is_terminal() const override { return input_terminal_; }
  bool output_is_terminal() const override { return output_terminal_; }
  Status clear_screen() override;
  Status write(std::string_view bytes) override;
  Result<LineRead> read_line(std::string_view prompt, std::size_t max_length) override;
  Status wait_for_key() override;
  void write_diagnostic(std::string_view bytes) noexcept override;

 private:
  Result<LineRead> edit_terminal_line(std::size_t max_length);

  int input_fd_;
  int output_fd_;
  int diagnostic_fd_;
  bool input_terminal_;
  bool output_terminal_;
  InputBytes input_;
  PipedLines piped_lines_;
};

}  // namespace velmext
