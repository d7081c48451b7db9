#include "platform/posix/posix_console.hpp"

#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "platform/line_editor.hpp"
#include "platform/posix/errno_map.hpp"
#include "platform/posix/fd_io.hpp"
#include "platform/posix/process_signals.hpp"
#include "platform/posix/terminal_mode.hpp"

namespace velmext {

namespace {

constexpr int end_of_input = PipedLines::end_of_input;
constexpr int read_error = PipedLines::read_error;
constexpr int resumed_input = -3;  // the tool was stopped and has resumed

// Enough for any prompt; the screen line never holds more.
constexpr std::size_t max_remembered_line = 1024;

std::span<const std::byte> bytes_of(std::string_view text) {
  return std::as_bytes(std::span<const char>(text.data(), text.size()));
}

// One open file behind both descriptors: the same device and inode.
bool same_file(int a, int b) {
  // A failed fstat on either descriptor, such as a closed one, makes the answer false.
  struct stat first {};
  struct stat second {};
  return fstat(a, &first) == 0 && fstat(b, &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

// The terminal's own suspend and end-of-file characters, where its line
// mode gave them their meaning.
ControlBytes control_bytes_of(const termios& mode) {
  ControlBytes controls{0, 0};
  if ((mode.c_lflag & ISIG) != 0) controls.suspend = mode.c_cc[VSUSP];
  if ((mode.c_lflag & ICANON) != 0) controls.end_of_input = mode.c_cc[VEOF];
  return controls;
}

}  // namespace

PosixConsole::PosixConsole(int input_fd, int output_fd, int diagnostic_fd)
    : input_fd_(input_fd),
      output_fd_(output_fd),
      diagnostic_fd_(diagnostic_fd),
      input_terminal_(isatty(input_fd) == 1),
      output_terminal_(isatty(output_fd) == 1),
      diagnostic_terminal_(isatty(diagnostic_fd) == 1),
      diagnostics_join_output_(same_file(output_fd, diagnostic_fd)) {}

Status PosixConsole::clear_screen() {
  if (!output_terminal_) return ErrorKind::none;
  return write("\x1b[H\x1b[2J");
}

Status PosixConsole::write(std::string_view bytes) {
  // Remembered before the outcome of the write is known, so text from a failed write is kept too.
  remember(bytes);
  return status_from_errno(write_all(output_fd_, bytes_of(bytes)), FileOperation::write);
}

void PosixConsole::remember(std::string_view bytes) {
  // "ab\ncd" leaves "cd", a following "ef" makes it "cdef", and text ending in a line break leaves
  // nothing.
  const auto line_end = bytes.rfind('\n');
  if (line_end != std::string_view::npos) {
    unfinished_line_.assign(bytes.substr(line_end + 1));
  } else {
    unfinished_line_.append(bytes);
  }
  // The oldest bytes go first: of 1030 bytes the first 6 are dropped.
  if (unfinished_line_.size() > max_remembered_line) {
    unfinished_line_.erase(0, unfinished_line_.size() - max_remembered_line);
  }
}

void PosixConsole::write_diagnostic(std::string_view bytes) noexcept {
  (void)write_all(diagnostic_fd_, bytes_of(bytes));
}

Result<LineRead> PosixConsole::read_line(std::string_view prompt, std::size_t max_length) {
  if (!input_terminal_) {
    if (const Status s = write(prompt); s != ErrorKind::none) return s;
    return piped_lines_.read([this] { return next_byte(); }, *this);
  }
  if (input_ended_) return ErrorKind::input_past_end_of_file;
  // Raw before the prompt shows, so that no key typed at it is echoed by
  // the terminal itself.
  const RawTerminalMode raw(input_fd_);
  if (const Status s = write(prompt); s != ErrorKind::none) return s;
  return edit_line(prompt, max_length, control_bytes_of(raw.saved()));
}

Result<LineRead> PosixConsole::edit_line(std::string_view prompt, std::size_t max_length,
                                         ControlBytes controls) {
  KeyDecoder decoder(controls);
  LineEditor editor(max_length);
  for (;;) {
    const int byte = next_byte();
    if (byte == resumed_input) {
      if (const Status s = write(editor.shown_again(prompt)); s != ErrorKind::none) return s;
      continue;
    }
    if (byte == read_error) return ErrorKind::device_io_error;
    if (byte == end_of_input) return ErrorKind::input_past_end_of_file;
    const auto key = decoder.feed(static_cast<unsigned char>(byte));
    if (!key) continue;
    const EditStep step = editor.apply(*key);
    if (!step.echo.empty()) {
      if (const Status s = write(step.echo); s != ErrorKind::none) return s;
    }
    switch (step.outcome) {
      case EditStep::Outcome::editing:
        break;
      case EditStep::Outcome::suspended:
        // As the terminal does with the key in its line mode: the whole
        // job stops, and the line is shown again once it resumes.
        kill(0, SIGTSTP);
        break;
      case EditStep::Outcome::ended:
        input_ended_ = true;
        return ErrorKind::input_past_end_of_file;
      case EditStep::Outcome::finished:
      case EditStep::Outcome::interrupted:
        return LineRead{editor.text(), step.outcome == EditStep::Outcome::interrupted};
    }
  }
}

int PosixConsole::next_byte() {
  if (position_ == buffered_) {
    // Asked before blocking, for a stop that came while earlier keys were handled; the test after
    // EINTR covers one during the read. Bytes already buffered are handed out before either.
    if (take_resumed()) return resumed_input;
    ssize_t n = 0;
    while ((n = ::read(input_fd_, buffer_.data(), buffer_.size())) < 0) {
      if (errno != EINTR) return read_error;
      if (take_resumed()) return resumed_input;
    }
    if (n == 0) return end_of_input;
    buffered_ = static_cast<std::size_t>(n);
    position_ = 0;
  }
  // A std::byte converts to 0 through 255, so input cannot be mistaken for one of the negative
  // codes.
  return static_cast<int>(buffer_[position_++]);
}

Status PosixConsole::wait_for_key() {
  if (!input_terminal_) return ErrorKind::none;
  // Keys typed ahead may sit in the terminal's queue or in buffer_; both are emptied, or an old
  // key would end the wait at once.
  tcflush(input_fd_, TCIFLUSH);
  buffered_ = position_ = 0;
  const RawTerminalMode raw(input_fd_);
  for (;;) {
    const int byte = next_byte();
    if (byte == read_error) return ErrorKind::device_io_error;
    if (byte != resumed_input) break;  // a key, or a terminal that hung up
    // Built as a separate string because write calls remember, which changes unfinished_line_.
    const std::string shown = std::string(line_break) + unfinished_line_;
    if (const Status s = write(shown); s != ErrorKind::none) return s;
  }
  // The rest of the key (an arrow key sends three bytes) is not left for
  // whatever reads the terminal next.
  tcflush(input_fd_, TCIFLUSH);
  buffered_ = position_ = 0;
  return ErrorKind::none;
}

}  // namespace velmext
