#include "platform/line_editor.hpp"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/visible_text.hpp"

namespace velmext {

namespace {

constexpr unsigned char escape_byte = 0x1B;
constexpr std::size_t max_sequence_length = 16;

// A byte that can go on an escape sequence; any other (a control byte such
// as Enter or Ctrl+C) ends it and counts as a key of its own.
bool is_sequence_byte(unsigned char byte) { return byte >= 0x20 && byte <= 0x7E; }

bool is_continuation(unsigned char byte) { return (byte & 0xC0U) == 0x80U; }

// One character of the line as the screen shows it.
struct ShownCharacter {
  std::size_t end;  // the offset in the line behind its bytes
  std::string text;
  std::size_t cells;
};

// The line cut into characters: a valid UTF-8 sequence is one, any other
// byte one of its own, each shown as make_visible shows it. A character
// that stays as it is takes one cell; caret notation and the hexadecimal
// forms take one a byte of their text.
std::vector<ShownCharacter> shown_characters(std::string_view line) {
  std::vector<ShownCharacter> characters;
  std::size_t at = 0;
  while (at < line.size()) {
    std::size_t length = utf8_character_length(line.substr(at));
    if (length == 0) length = 1;
    const std::string_view bytes = line.substr(at, length);
    std::string text = make_visible(bytes);
    const std::size_t cells = length > 1 && text == bytes ? 1 : text.size();
    at += length;
    characters.push_back({at, std::move(text), cells});
  }
  return characters;
}

std::size_t cells_before(const std::vector<ShownCharacter>& characters, std::size_t position) {
  std::size_t cells = 0;
  for (const ShownCharacter& character : characters) {
    if (character.end > position) break;
    cells += character.cells;
  }
  return cells;
}

std::size_t total_cells(const std::vector<ShownCharacter>& characters) {
  return cells_before(characters, std::string_view::npos);
}

// What the screen shows of the characters from offset `from` to `to`.
std::string shown_between(const std::vector<ShownCharacter>& characters, std::size_t from, std::size_t to) {
  std::string shown;
  for (const ShownCharacter& character : characters) {
    if (character.end > from && character.end <= to) shown += character.text;
  }
  return shown;
}

// The start of the character in front of `position`.
std::size_t previous_boundary(const std::vector<ShownCharacter>& characters, std::size_t position) {
  std::size_t start = 0;
  for (const ShownCharacter& character : characters) {
    if (character.end >= position) break;
    start = character.end;
  }
  return start;
}

// The end of the character that starts at `position` or holds it.
std::size_t next_boundary(const std::vector<ShownCharacter>& characters, std::size_t position) {
  for (const ShownCharacter& character : characters) {
    if (character.end > position) return character.end;
  }
  return position;
}

// A boundary between characters at `position` or the first one after it:
// bytes typed next to others may have joined them into one character.
std::size_t boundary_from(std::string_view line, std::size_t position) {
  if (position == 0) return 0;
  const auto characters = shown_characters(line);
  for (const ShownCharacter& character : characters) {
    if (character.end >= position) return character.end;
  }
  return position;
}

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
  if (byte < 0x20 && byte != 0) {
    if (byte == controls_.suspend) return Key{KeyKind::suspend};
    if (byte == controls_.end_of_input) return Key{KeyKind::end_of_input};
  }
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
  if (key.kind == KeyKind::insert) {
    step.echo = type(key.byte);
    return step;
  }
  // Bytes of a character that never became whole count each on its own.
  step.echo = take_unfinished();
  const auto characters = shown_characters(text_);
  switch (key.kind) {
    case KeyKind::insert:
      break;
    case KeyKind::backspace:
      if (cursor_ > 0) step.echo += erase(previous_boundary(characters, cursor_), cursor_);
      break;
    case KeyKind::delete_forward:
      if (cursor_ < text_.size()) step.echo += erase(cursor_, next_boundary(characters, cursor_));
      break;
    case KeyKind::left:
      step.echo += move_to(previous_boundary(characters, cursor_));
      break;
    case KeyKind::right:
      step.echo += move_to(next_boundary(characters, cursor_));
      break;
    case KeyKind::home:
      step.echo += move_to(0);
      break;
    case KeyKind::end:
      step.echo += move_to(text_.size());
      break;
    case KeyKind::enter:
      step.echo += move_to(text_.size()) + "\r\n";
      step.outcome = EditStep::Outcome::finished;
      break;
    case KeyKind::interrupt:
      step.echo += move_to(text_.size());
      step.outcome = EditStep::Outcome::interrupted;
      break;
    case KeyKind::suspend:
      step.outcome = EditStep::Outcome::suspended;
      break;
    case KeyKind::end_of_input:
      if (text_.empty()) step.outcome = EditStep::Outcome::ended;
      break;
  }
  return step;
}

// A typed byte: the first bytes of a UTF-8 character wait for the rest.
std::string LineEditor::type(char byte) {
  const auto value = static_cast<unsigned char>(byte);
  if (!unfinished_.empty()) {
    if (!is_continuation(value)) {
      std::string echo = take_unfinished();
      return echo + type(byte);
    }
    unfinished_.push_back(byte);
    if (unfinished_.size() < utf8_length_from_lead(static_cast<unsigned char>(unfinished_[0]))) return {};
    if (utf8_character_length(unfinished_) == unfinished_.size()) {
      const std::string character = std::exchange(unfinished_, {});
      return insert(character);
    }
    return take_unfinished();
  }
  if (utf8_length_from_lead(value) > 0) {
    unfinished_.push_back(byte);
    return {};
  }
  return insert(std::string_view(&byte, 1));
}

std::string LineEditor::take_unfinished() {
  const std::string bytes = std::exchange(unfinished_, {});
  std::string echo;
  for (const char byte : bytes) echo += insert(std::string_view(&byte, 1));
  return echo;
}

std::string LineEditor::insert(std::string_view character) {
  if (text_.size() + character.size() > max_length_) return "\a";
  const std::string before = text_;
  const std::size_t cursor_before = cursor_;
  text_.insert(cursor_, character);
  cursor_ = boundary_from(text_, cursor_ + character.size());
  return redraw_from(before, cursor_before);
}

std::string LineEditor::erase(std::size_t from, std::size_t to) {
  const std::string before = text_;
  const std::size_t cursor_before = cursor_;
  text_.erase(from, to - from);
  cursor_ = boundary_from(text_, from);
  return redraw_from(before, cursor_before);
}

std::string LineEditor::move_to(std::size_t position) {
  const auto characters = shown_characters(text_);
  const std::size_t from = cells_before(characters, cursor_);
  const std::size_t to = cells_before(characters, position);
  std::string echo = to < from ? std::string(from - to, '\b') : shown_between(characters, cursor_, position);
  cursor_ = position;
  return echo;
}

std::string LineEditor::shown_again(std::string_view prompt) const {
  const auto characters = shown_characters(text_);
  std::string echo("\r\n");
  echo.append(prompt).append(shown_between(characters, 0, text_.size()));
  echo.append(total_cells(characters) - cells_before(characters, cursor_), '\b');
  return echo;
}

// Brings the screen from showing `before`, with the cursor at
// `cursor_before`, to showing the line now: from the first character that
// changed, the rest of the line is written again, the stale cells behind it
// blanked, and the cursor put where it is now.
std::string LineEditor::redraw_from(const std::string& before, std::size_t cursor_before) const {
  const auto old_characters = shown_characters(before);
  const auto characters = shown_characters(text_);
  const std::size_t same_bytes = static_cast<std::size_t>(
      std::mismatch(before.begin(), before.end(), text_.begin(), text_.end()).first - before.begin());
  std::size_t same = 0;  // leading characters the screen shows as they are
  while (same < old_characters.size() && same < characters.size() &&
         old_characters[same].end == characters[same].end && characters[same].end <= same_bytes) {
    ++same;
  }
  const std::size_t start = same == 0 ? 0 : characters[same - 1].end;
  const std::size_t start_cell = cells_before(characters, start);
  const std::size_t cursor_cell = cells_before(old_characters, cursor_before);
  std::string echo = cursor_cell > start_cell ? std::string(cursor_cell - start_cell, '\b')
                                              : shown_between(characters, cursor_before, start);
  echo += shown_between(characters, start, text_.size());
  const std::size_t now_cells = total_cells(characters);
  const std::size_t old_cells = total_cells(old_characters);
  const std::size_t blanks = old_cells > now_cells ? old_cells - now_cells : 0;
  echo.append(blanks, ' ');
  echo.append(now_cells + blanks - cells_before(characters, cursor_), '\b');
  return echo;
}

}  // namespace velmext
