// Raw terminal input for the time one object lives, restored on every way
// out: normal return, exception, and the signals that end the process
// (those are handled by the process-signal module, which this one tells
// about the modes).
#pragma once

#include <termios.h>

namespace velmext {

class RawTerminalMode {
 public:
  explicit RawTerminalMode(int fd);
  ~RawTerminalMode();
  RawTerminalMode(const RawTerminalMode&) = delete;
  RawTerminalMode& operator=(const RawTerminalMode&) = delete;

  bool active() const { return active_; }
  // The mode the terminal had before, which holds its control characters.
  const termios& saved() const { return saved_; }

 private:
  int fd_;
  bool active_ = false;
  termios saved_{};
};

}  // namespace velmext
