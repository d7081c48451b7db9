#include "platform/posix/terminal_mode.hpp"

#include <unistd.h>

#include <array>
#include <csignal>

namespace velmext {

namespace {

// Signal handlers may only touch these.
volatile std::sig_atomic_t restore_pending = 0;
int restore_fd = -1;
termios restore_mode{};

constexpr std::array<int, 5> fatal_signals{SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGTSTP};
std::array<struct sigaction, fatal_signals.size()> previous_actions{};

extern "C" void restore_and_reraise(int signal_number) {
  if (restore_pending != 0) tcsetattr(restore_fd, TCSANOW, &restore_mode);
  restore_pending = 0;
  std::signal(signal_number, SIG_DFL);
  raise(signal_number);
}

void install_handlers() {
  struct sigaction action {};
  action.sa_handler = restore_and_reraise;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < fatal_signals.size(); ++i) {
    sigaction(fatal_signals[i], &action, &previous_actions[i]);
  }
}

void remove_handlers() {
  for (std::size_t i = 0; i < fatal_signals.size(); ++i) {
    sigaction(fatal_signals[i], &previous_actions[i], nullptr);
  }
}

}  // namespace

RawTerminalMode::RawTerminalMode(int fd) : fd_(fd) {
  if (tcgetattr(fd_, &saved_) != 0) return;
  termios raw = saved_;
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT);
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  restore_fd = fd_;
  restore_mode = saved_;
  restore_pending = 1;
  install_handlers();
  active_ = tcsetattr(fd_, TCSANOW, &raw) == 0;
}

RawTerminalMode::~RawTerminalMode() {
  if (restore_pending == 0 && !active_) return;
  tcsetattr(fd_, TCSANOW, &saved_);
  restore_pending = 0;
  remove_handlers();
}

}  // namespace velmext
