#include "platform/posix/posix_console.hpp"

#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "platform/line_editor.hpp"
#include "platform/posix/errno_map.hpp"
#include "platform/posix/fd_io.hpp"
#include "platform/posix/terminal_mode.hpp"

namespace velmext {

namespace {

std::span<const std::byte> bytes_of(std::string_view text) {
  return std::as_bytes(std::span<const char>(text.data(), text.size()));
}

}  // namespace

PosixConsole::PosixConsole(int input_fd, int output_fd, int diagnostic_fd)
    : input_fd_(input_fd),
      output_fd_(output_fd),
      diagnostic_fd_(diagnostic_fd),
      input_terminal_(isatty(input_fd) == 1),
      output_terminal_(isatty(output_fd) == 1),
      input_([input_fd](std::span<std::byte> out) -> std::optional<std::size_t> {
        const ssize_t n = read_some(input_fd, out);
        if (n < 0) return std::nullopt;
        return static_cast<std::size_t>(n);
      }) {}

Status PosixConsole::clear_screen() {
  if (!output_terminal_) return ErrorKind::none;
  return write("\x1b[H\x1b[2J");
}

Status PosixConsole::write(std::string_view bytes) {
  return status_from_errno(write_all(output_fd_, bytes_of(bytes)), FileOperation::write);
}

void PosixConsole::write_diagnostic(std::string_view bytes) noexcept {
  (void)write_all(diagnostic_fd_, bytes_of(bytes));
}

Result<LineRead> PosixConsole::read_line(std::string_view prompt, std::size_t max_length) {
  if (!input_terminal_) {
    if (const Status s = write(prompt); s != ErrorKind::none) return s;
    return piped_lines_.read(input_, *this, max_length);
  }
  // Raw before the prompt shows, so that no key typed at it is echoed by
  // the terminal itself.
  const RawTerminalMode raw(input_fd_);
  if (const Status s = write(prompt); s != ErrorKind::none) return s;
  return edit_terminal_line(max_length);
}

Result<LineRead> PosixConsole::edit_terminal_line(std::size_t max_length) {
  KeyDecoder decoder;
  return edit_line(*this, max_length, [&]() -> Result<std::optional<Key>> {
    const int byte = input_.next();
    if (byte == InputBytes::read_error) return ErrorKind::device_io_error;
    if (byte == InputBytes::end_of_input) return ErrorKind::input_past_end_of_file;
    return decoder.feed(static_cast<unsigned char>(byte));
  });
}

Status PosixConsole::wait_for_key() {
  if (!input_terminal_) return ErrorKind::none;
  tcflush(input_fd_, TCIFLUSH);
  input_.drop_buffered();
  const RawTerminalMode raw(input_fd_);
  std::byte key{};
  if (read_some(input_fd_, std::span<std::byte>(&key, 1)) < 0) return ErrorKind::device_io_error;
  return ErrorKind::none;
}

}  // namespace velmext
