/*
 * Switches a console input handle to raw mode on construction and back on destruction, with the
 * saved mode also lent to the control handler in between.
 */
#include "platform/windows/console_modes.hpp"

#include "platform/windows/control_events.hpp"

namespace velmext {

RawConsoleInput::RawConsoleInput(HANDLE input) : input_(input) {
  if (!GetConsoleMode(input_, &saved_)) return;
  const DWORD raw = saved_ & ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT |
                                                 ENABLE_PROCESSED_INPUT | ENABLE_VIRTUAL_TERMINAL_INPUT);
  // Noted before the switch, so that no event can find the mode changed but unknown to the
  // handler.
  note_input_mode_to_restore(input_, saved_);
  active_ = SetConsoleMode(input_, raw) != 0;
  if (!active_) forget_input_mode_to_restore();
}

RawConsoleInput::~RawConsoleInput() {
  if (!active_) return;
  // Restored before it is forgotten: an event in between merely sets the same mode again.
  SetConsoleMode(input_, saved_);
  forget_input_mode_to_restore();
}

}  // namespace velmext
