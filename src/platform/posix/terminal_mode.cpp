#include "platform/posix/terminal_mode.hpp"

#include "platform/posix/process_signals.hpp"

namespace velmext {

RawTerminalMode::RawTerminalMode(int fd) : fd_(fd) {
  if (tcgetattr(fd_, &saved_) != 0) return;
  termios raw = saved_;
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT);
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  // Noted first: a signal that comes before the mode changes puts back a
  // mode that is still in place.
  note_terminal_modes(fd_, saved_, raw);
  active_ = set_terminal_mode(fd_, raw) == 0;
  if (!active_) forget_terminal_modes();
}

RawTerminalMode::~RawTerminalMode() {
  if (!active_) return;
  // Forgotten before the mode goes back, and with signals held, so that a
  // stop and resume in between cannot bring the raw mode back afterwards.
  const SignalsHeld held;
  forget_terminal_modes();
  set_terminal_mode(fd_, saved_);
}

}  // namespace velmext
