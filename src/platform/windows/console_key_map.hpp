// Key events of the Windows console turned into the line editor's keys.
// Plain numbers, no system header: the mapping is pure and tested on every
// system.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/line_editor.hpp"

namespace velmext {

// One key event as the console reports it (a KEY_EVENT_RECORD).
struct ConsoleKeyEvent {
  bool key_down = true;
  std::uint16_t repeat_count = 1;
  std::uint16_t virtual_key = 0;
  char16_t character = 0;  // a UTF-16 unit; 0 for a key that types none
  std::uint32_t control_state = 0;
};

// Whether the event is a key being pressed, not released, and not a
// modifier (Shift, Ctrl, Alt, Windows, a lock key) on its own.
bool is_key_press(const ConsoleKeyEvent& event);

// Editing keys by their virtual key code; typed characters as the bytes of
// their UTF-8 form, as a terminal would send them, with the same control
// characters as the terminal's key decoder (Ctrl+C interrupts, CR and LF
// end the line, BS and DEL erase, Ctrl+D ends the input, and so does
// Ctrl+Z, which suspends nothing on Windows). Characters outside the Basic
// Multilingual Plane arrive as two events, one per surrogate.
class ConsoleKeyMapper {
 public:
  std::vector<Key> map(const ConsoleKeyEvent& event);

 private:
  char16_t high_surrogate_ = 0;
};

}  // namespace velmext
