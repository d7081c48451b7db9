// Console modes changed for as long as an object lives and put back on
// every way out: normal return, exception, and the console's control
// events (through the control handler).
#pragma once

#include <windows.h>

namespace velmext {

// Console input key by key: no line input, no echo, no processed input
// (Ctrl+C arrives as a key), no terminal sequences in place of keys.
class RawConsoleInput {
 public:
  explicit RawConsoleInput(HANDLE input);
  ~RawConsoleInput();
  RawConsoleInput(const RawConsoleInput&) = delete;
  RawConsoleInput& operator=(const RawConsoleInput&) = delete;

 private:
  HANDLE input_;
  DWORD saved_ = 0;
  bool active_ = false;
};

}  // namespace velmext
