// The console on the standard handles: the line editor at a Windows
// console, plain line reading with echo when input comes from a file or
// pipe. Output to a console goes through its wide-character calls; to a
// file or pipe as the tool's own UTF-8 bytes.
#pragma once

#include <windows.h>

#include <array>
#include <cstddef>
#include <deque>
#include <optional>
#include <string>

#include "platform/console.hpp"
#include "platform/line_editor.hpp"
#include "platform/piped_lines.hpp"
#include "platform/windows/console_key_map.hpp"
#include "platform/windows/console_modes.hpp"

namespace velmext {

class WindowsConsole final : public Console {
 public:
  WindowsConsole();

  bool input_is_terminal() const override { return input_console_; }
  bool output_is_terminal() const override { return output_console_; }
  bool diagnostic_is_terminal() const override { return diagnostic_console_; }
  bool diagnostics_join_output() const override { return diagnostics_join_output_; }
  Status clear_screen() override;
  Status write(std::string_view bytes) override;
  Result<LineRead> read_line(std::string_view prompt, std::size_t max_length) override;
  Status wait_for_key() override;
  void write_diagnostic(std::string_view bytes) noexcept override;

 private:
  Result<LineRead> edit_line(std::size_t max_length);
  // The next key typed, nothing for an event that is no key.
  Result<std::optional<Key>> next_key();
  // Next byte of piped input, or PipedLines::end_of_input or read_error.
  int next_byte();

  HANDLE input_;
  HANDLE output_;
  HANDLE diagnostic_;
  bool input_console_;
  bool output_console_;
  bool diagnostic_console_;
  bool diagnostics_join_output_;
  std::string unfinished_character_;  // the start of a character the next write finishes
  std::array<std::byte, 4096> buffer_{};
  std::size_t buffered_ = 0;
  std::size_t position_ = 0;
  PipedLines piped_lines_;
  ConsoleKeyMapper key_mapper_;
  std::deque<Key> pending_keys_;
  bool input_ended_ = false;  // the end of input was typed: later prompts meet it too
};

}  // namespace velmext
