#include "platform/line_editor.hpp"

namespace velmext {

namespace {

constexpr unsigned char escape_byte = 0x1B;
constexpr std::size_t max_sequence_length = 16;

// A byte that can go on an escape sequence; any other (a control byte such
// as Enter or Ctrl+C) ends it and counts as a key of its own.
bool is_sequence_byte(unsigned char byte) { return byte >= 0x20 && byte <= 0x7E; }

}  // namespace

std::optional<Key> KeyDecoder::feed(unsigned char byte) {
  switch (state_) {
    case State::plain:
      return feed_plain(byte);
    case State::escape:
      if (byte == '[' || byte == 'O') {
        state_ = byte == '[' ? State::csi : State::ss3;
        parameters_.clear();
        return std::nullopt;
      }
      state_ = State::plain;
      if (is_sequence_byte(byte)) return std::nullopt;  // a two-byte sequence (Alt and a key)
      return feed_plain(byte);                          // a lone ESC: the byte behind it is a key of its own
    case State::ss3:
      state_ = State::plain;
      switch (byte) {
        case 'H':
          return Key{KeyKind::home};
        case 'F':
          return Key{KeyKind::end};
        case 'C':
          return Key{KeyKind::right};
        case 'D':
          return Key{KeyKind::left};
        default:
          if (is_sequence_byte(byte)) return std::nullopt;  // a sequence it does not know
          return feed_plain(byte);                          // no sequence: a key of its own
      }
    case State::csi:
      if (byte >= 0x20 && byte <= 0x3F) {
        if (parameters_.size() < max_sequence_length) parameters_.push_back(static_cast<char>(byte));
        return std::nullopt;
      }
      state_ = State::plain;
      if (byte >= 0x40 && byte <= 0x7E) return finish_csi(byte);
      return feed_plain(byte);  // a broken sequence: the byte counts on its own
  }
  return std::nullopt;
}

std::optional<Key> KeyDecoder::feed_plain(unsigned char byte) {
  if (byte == escape_byte) {
    state_ = State::escape;
    return std::nullopt;
  }
  if (byte == 0x03) return Key{KeyKind::interrupt};
  if (byte == '\r' || byte == '\n') return Key{KeyKind::enter};
  if (byte == 0x7F || byte == 0x08) return Key{KeyKind::backspace};
  if (byte >= 0x20) return Key{KeyKind::insert, static_cast<char>(byte)};
  return std::nullopt;
}

std::optional<Key> KeyDecoder::finish_csi(unsigned char final_byte) {
  if (final_byte == '~') {
    if (parameters_ == "1" || parameters_ == "7") return Key{KeyKind::home};
    if (parameters_ == "4" || parameters_ == "8") return Key{KeyKind::end};
    if (parameters_ == "3") return Key{KeyKind::delete_forward};
    return std::nullopt;
  }
  if (!parameters_.empty()) return std::nullopt;
  switch (final_byte) {
    case 'D':
      return Key{KeyKind::left};
    case 'C':
      return Key{KeyKind::right};
    case 'H':
      return Key{KeyKind::home};
    case 'F':
      return Key{KeyKind::end};
    default:
      return std::nullopt;
  }
}

EditStep LineEditor::apply(Key key) {
  EditStep step;
  switch (key.kind) {
    case KeyKind::insert:
      step.echo = insert(key.byte);
      break;
    case KeyKind::backspace:
      step.echo = erase_left();
      break;
    case KeyKind::delete_forward:
      step.echo = erase_here();
      break;
    case KeyKind::left:
      if (cursor_ > 0) {
        --cursor_;
        step.echo.push_back('\b');
      }
      break;
    case KeyKind::right:
      if (cursor_ < text_.size()) step.echo = text_.substr(cursor_++, 1);
      break;
    case KeyKind::home:
      step.echo.assign(cursor_, '\b');
      cursor_ = 0;
      break;
    case KeyKind::end:
      step.echo = text_.substr(cursor_);
      cursor_ = text_.size();
      break;
    case KeyKind::enter:
      step.echo = text_.substr(cursor_) + "\r\n";
      cursor_ = text_.size();
      step.outcome = EditStep::Outcome::finished;
      break;
    case KeyKind::interrupt:
      step.echo = text_.substr(cursor_);
      cursor_ = text_.size();
      step.outcome = EditStep::Outcome::interrupted;
      break;
  }
  return step;
}

std::string LineEditor::insert(char byte) {
  if (text_.size() >= max_length_) return "\a";
  text_.insert(cursor_, 1, byte);
  ++cursor_;
  return redraw(std::string_view(&byte, 1), 0);
}

std::string LineEditor::erase_left() {
  if (cursor_ == 0) return {};
  text_.erase(--cursor_, 1);
  return redraw("\b", 1);
}

std::string LineEditor::erase_here() {
  if (cursor_ == text_.size()) return {};
  text_.erase(cursor_, 1);
  return redraw({}, 1);
}

std::string LineEditor::shown_again(std::string_view prompt) const {
  std::string echo("\r\n");
  echo.append(prompt).append(text_);
  echo.append(text_.size() - cursor_, '\b');
  return echo;
}

// After `lead`, rewrites the text behind the cursor, blanks out `blanks`
// stale cells, and returns the cursor to where it was.
std::string LineEditor::redraw(std::string_view lead, std::size_t blanks) const {
  std::string echo(lead);
  echo.append(text_, cursor_);
  echo.append(blanks, ' ');
  echo.append(text_.size() - cursor_ + blanks, '\b');
  return echo;
}

}  // namespace velmext
