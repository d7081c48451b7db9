// Line editing at a terminal, as pure state machines: bytes in, keys out;
// keys in, echo bytes and an outcome out.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace velmext {

enum class KeyKind { insert, backspace, delete_forward, left, right, home, end, enter, interrupt };

struct Key {
  KeyKind kind;
  char byte = 0;  // the byte to insert
};

// Turns raw terminal bytes into keys; escape sequences it does not know are
// swallowed whole, control bytes it does not know are dropped. A control
// byte where a sequence would go on (an ESC, or ESC O, then Enter or
// Ctrl+C) ends the sequence and is a key of its own.
class KeyDecoder {
 public:
  std::optional<Key> feed(unsigned char byte);

 private:
  enum class State { plain, escape, csi, ss3 };
  std::optional<Key> feed_plain(unsigned char byte);
  std::optional<Key> finish_csi(unsigned char final_byte);

  State state_ = State::plain;
  std::string parameters_;
};

struct EditStep {
  enum class Outcome { editing, finished, interrupted };
  std::string echo;  // bytes that bring the screen up to date
  Outcome outcome = Outcome::editing;
};

// The line being typed, with its cursor. Echo assumes the terminal moves the
// cursor left on a backspace byte and that the line does not wrap.
class LineEditor {
 public:
  explicit LineEditor(std::size_t max_length) : max_length_(max_length) {}

  EditStep apply(Key key);
  // The prompt and the line on a fresh screen line, with the cursor where
  // it was: for when the screen may have lost them (the tool was stopped).
  std::string shown_again(std::string_view prompt) const;
  const std::string& text() const { return text_; }
  std::size_t cursor() const { return cursor_; }

 private:
  std::string insert(char byte);
  std::string erase_left();
  std::string erase_here();
  std::string redraw(std::string_view lead, std::size_t blanks) const;

  std::size_t max_length_;
  std::string text_;
  std::size_t cursor_ = 0;
};

}  // namespace velmext
