// The signals that end, stop or resume the process, handled so that a run
// never leaves a temporary output file or a raw terminal behind, and a run
// that was stopped at a prompt comes back in the mode it left.
#pragma once

#include <signal.h>
#include <termios.h>

#include <string_view>

namespace velmext {

// Ignores SIGPIPE and SIGXFSZ, so that a closed pipe or the file-size limit
// fails a write instead of ending the process, and installs the handlers
// for the signals that end, stop or resume it. A signal that was ignored
// when the process started stays ignored.
void install_signal_handlers();

// The one temporary file to remove should a signal end the process; the
// path is copied into storage the handler can reach. False when the path is
// too long to keep (nothing is registered then).
bool note_temporary_file(std::string_view path) noexcept;
void forget_temporary_file() noexcept;

// The terminal modes to put back when a signal ends or stops the process
// (`normal`) and to take up again when it resumes (`raw`).
void note_terminal_modes(int fd, const termios& normal, const termios& raw) noexcept;
void forget_terminal_modes() noexcept;

// True once after the process resumed while terminal modes were noted: the
// screen may no longer show what the tool last wrote.
bool take_resumed() noexcept;

// tcsetattr(TCSANOW), retried when a signal interrupts it.
int set_terminal_mode(int fd, const termios& mode) noexcept;

// Keeps the handled signals from arriving while the object lives.
class SignalsHeld {
 public:
  SignalsHeld() noexcept;
  ~SignalsHeld();
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t previous_{};
};

}  // namespace velmext
