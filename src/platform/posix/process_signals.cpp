#include "platform/posix/process_signals.hpp"

#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>

namespace velmext {

namespace {

// The signals whose default action ends the process and that a user, a
// terminal or a limit may send; crashes are not among them.
constexpr std::array<int, 10> ending_signals{SIGHUP,  SIGINT,  SIGQUIT, SIGTERM,   SIGALRM,
                                             SIGUSR1, SIGUSR2, SIGXCPU, SIGVTALRM, SIGPROF};

// What the handlers read. Each is written in full before the flag or slot
// that makes it visible, with a signal fence in between.
constexpr std::size_t path_room = PATH_MAX + 64;
std::array<std::array<char, path_room>, 2> temporary_paths{};
volatile std::sig_atomic_t temporary_slot = -1;  // the path to remove, or -1

volatile std::sig_atomic_t terminal_noted = 0;
int terminal_fd = -1;
termios normal_mode{};
termios raw_mode{};
volatile std::sig_atomic_t resumed = 0;

sigset_t handled_signals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int number : ending_signals) sigaddset(&set, number);
  sigaddset(&set, SIGTSTP);
  sigaddset(&set, SIGCONT);
  return set;
}

void set_disposition(int number, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  sigaction(number, &action, nullptr);
}

// Lets `number` act with its default action now: ends or stops the process.
void act_by_default(int number) {
  set_disposition(number, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, number);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(number);
}

extern "C" void on_ending_signal(int number) {
  const int slot = temporary_slot;
  if (slot >= 0) unlink(temporary_paths[static_cast<std::size_t>(slot)].data());
  if (terminal_noted != 0) set_terminal_mode(terminal_fd, normal_mode);
  act_by_default(number);
}

extern "C" void on_stop_signal(int number) {
  const int saved_errno = errno;
  const bool terminal = terminal_noted != 0;
  if (terminal) set_terminal_mode(terminal_fd, normal_mode);
  struct sigaction own {};
  sigaction(number, nullptr, &own);
  sigset_t mask_in_handler;
  sigprocmask(SIG_SETMASK, nullptr, &mask_in_handler);
  act_by_default(number);  // the process stays stopped here until it is continued
  sigprocmask(SIG_SETMASK, &mask_in_handler, nullptr);
  sigaction(number, &own, nullptr);
  if (terminal) {
    set_terminal_mode(terminal_fd, raw_mode);
    resumed = 1;
  }
  errno = saved_errno;
}

// Also after a stop the tool could not see coming (SIGSTOP).
extern "C" void on_continue_signal(int /*number*/) {
  const int saved_errno = errno;
  if (terminal_noted != 0) {
    set_terminal_mode(terminal_fd, raw_mode);
    resumed = 1;
  }
  errno = saved_errno;
}

// Installs `handler` unless the signal was ignored when the process started.
// No SA_RESTART: a read at a prompt returns so that the prompt can be shown
// again after a stop.
void handle_unless_ignored(int number, void (*handler)(int)) {
  struct sigaction current {};
  if (sigaction(number, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) return;
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_mask = handled_signals();
  sigaction(number, &action, nullptr);
}

}  // namespace

void install_signal_handlers() {
  set_disposition(SIGPIPE, SIG_IGN);
  set_disposition(SIGXFSZ, SIG_IGN);
  for (const int number : ending_signals) handle_unless_ignored(number, on_ending_signal);
  handle_unless_ignored(SIGTSTP, on_stop_signal);
  handle_unless_ignored(SIGCONT, on_continue_signal);
}

bool note_temporary_file(std::string_view path) noexcept {
  const std::size_t slot = temporary_slot == 0 ? 1 : 0;
  auto& storage = temporary_paths[slot];
  if (path.size() >= storage.size() || path.find('\0') != std::string_view::npos) {
    forget_temporary_file();
    return false;
  }
  std::memcpy(storage.data(), path.data(), path.size());
  storage[path.size()] = '\0';
  std::atomic_signal_fence(std::memory_order_seq_cst);
  temporary_slot = static_cast<std::sig_atomic_t>(slot);
  return true;
}

void forget_temporary_file() noexcept { temporary_slot = -1; }

void note_terminal_modes(int fd, const termios& normal, const termios& raw) noexcept {
  terminal_noted = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  terminal_fd = fd;
  normal_mode = normal;
  raw_mode = raw;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  terminal_noted = 1;
}

void forget_terminal_modes() noexcept {
  terminal_noted = 0;
  resumed = 0;
}

bool take_resumed() noexcept {
  if (resumed == 0) return false;
  resumed = 0;
  return true;
}

int set_terminal_mode(int fd, const termios& mode) noexcept {
  for (;;) {
    if (tcsetattr(fd, TCSANOW, &mode) == 0) return 0;
    if (errno != EINTR) return -1;
  }
}

SignalsHeld::SignalsHeld() noexcept {
  const sigset_t set = handled_signals();
  sigprocmask(SIG_BLOCK, &set, &previous_);
}

SignalsHeld::~SignalsHeld() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }

}  // namespace velmext
