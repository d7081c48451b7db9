// Line editing at a terminal, as pure state machines: bytes in, keys out;
// keys in, echo bytes and an outcome out.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace velmext {

enum class KeyKind {
  insert,
  backspace,
  delete_forward,
  left,
  right,
  home,
  end,
  enter,
  interrupt,
  suspend,       // the terminal's suspend character (Ctrl+Z)
  end_of_input,  // the terminal's end-of-file character (Ctrl+D)
};

struct Key {
  KeyKind kind;
  char byte = 0;  // the byte to insert
};

// The control bytes that mean what the terminal makes of them in its line
// mode; 0 for none. Only bytes the decoder would otherwise drop count.
struct ControlBytes {
  unsigned char suspend = 0x1A;
  unsigned char end_of_input = 0x04;
};

// Turns raw terminal bytes into keys; escape sequences it does not know are
// swallowed whole, control bytes it does not know are dropped. A control
// byte where a sequence would go on (an ESC, or ESC O, then Enter or
// Ctrl+C) ends the sequence and is a key of its own.
class KeyDecoder {
 public:
  explicit KeyDecoder(ControlBytes controls = {}) : controls_(controls) {}
  std::optional<Key> feed(unsigned char byte);

 private:
  enum class State { plain, escape, csi, ss3 };
  std::optional<Key> feed_plain(unsigned char byte);
  std::optional<Key> finish_csi(unsigned char final_byte);

  ControlBytes controls_;
  State state_ = State::plain;
  std::string parameters_;
};

struct EditStep {
  // `suspended`: the user asked to stop the tool, and editing goes on once
  // it resumes; `ended`: the end of input typed on an empty line.
  enum class Outcome { editing, finished, interrupted, suspended, ended };
  std::string echo;  // bytes that bring the screen up to date
  Outcome outcome = Outcome::editing;
};

// The line being typed, with its cursor. The line holds the bytes typed;
// the screen shows them as make_visible does, so that no byte typed or
// pasted reaches the terminal as a control. Keys move and erase by
// character: a valid UTF-8 sequence is one, any other byte one of its own.
// The bytes of a character typed one by one join the line once it is
// whole. Echo assumes the terminal moves the cursor left on a backspace
// byte, shows every character in one cell, and that the line does not wrap.
class LineEditor {
 public:
  explicit LineEditor(std::size_t max_length) : max_length_(max_length) {}

  EditStep apply(Key key);
  // The prompt and the line on a fresh screen line, with the cursor where
  // it was: for when the screen may have lost them (the tool was stopped).
  std::string shown_again(std::string_view prompt) const;
  const std::string& text() const { return text_; }
  // A byte offset in text(), always between two characters.
  std::size_t cursor() const { return cursor_; }

 private:
  std::string type(char byte);
  std::string insert(std::string_view character);
  std::string take_unfinished();
  std::string erase(std::size_t from, std::size_t to);
  std::string move_to(std::size_t position);
  std::string redraw_from(const std::string& before, std::size_t cursor_before) const;

  std::size_t max_length_;
  std::string text_;
  std::size_t cursor_ = 0;
  std::string unfinished_;  // the first bytes of a character typed at the cursor
};

}  // namespace velmext
