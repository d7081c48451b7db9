/*
 * Turns a stream of terminal output into a grid of character cells plus the rows that scrolled off
 * its top. Bytes go through a state machine in feed, which hands finished characters to put and
 * finished control sequences to control_sequence; both act on the shared cursor, row_ and column_.
 * line_feed alone moves rows into the history, and lines and text read history and grid together.
 */
#include "screen.hpp"

#include <algorithm>
#include <charconv>

namespace velmext::testing {

namespace {

const std::string empty_cell(1, ' ');

}  // namespace

// Both sizes must be at least 1: cursor moves clamp to rows_ - 1 and columns_ - 1, which would
// wrap round at zero.
Screen::Screen(std::size_t rows, std::size_t columns)
    : rows_(rows), columns_(columns), screen_(rows, Row(columns, empty_cell)) {}

// Parser state, sequence bytes and a half-received character live in members, so output may be fed
// in pieces cut anywhere, even inside an escape sequence.
void Screen::feed(std::string_view bytes) {
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    switch (state_) {
      case State::escape:
        if (c == '[') {
          state_ = State::csi;
          sequence_.clear();
        } else if (c == ']') {
          state_ = State::osc;
        } else {
          state_ = State::text;  // two-byte sequences change nothing shown
        }
        continue;
      case State::csi:
        // Digits and semicolons lie below 0x40, so the first byte from 0x40 to 0x7E ends the
        // sequence: ESC [ 2 ; 5 H arrives as final 'H' with "2;5".
        if (byte >= 0x40 && byte <= 0x7E) {
          state_ = State::text;
          control_sequence(c, sequence_);
        } else {
          sequence_.push_back(c);
        }
        continue;
      case State::osc:  // a window title and the like, up to BEL or ESC \ .
        if (c == '\a') state_ = State::text;
        if (c == '\x1b') state_ = State::osc_escape;
        continue;
      case State::osc_escape:
        state_ = State::text;
        continue;
      case State::text:
        break;
    }
    if (utf8_remaining_ > 0 && (byte & 0xC0U) == 0x80U) {
      pending_utf8_.push_back(c);
      if (--utf8_remaining_ == 0) put(std::move(pending_utf8_));
      continue;
    }
    // A character cut short by another byte is dropped without taking a cell. A continuation byte
    // with no character pending matches no branch below and is dropped too.
    utf8_remaining_ = 0;
    if (byte == 0x1B) {
      state_ = State::escape;
    } else if (c == '\r') {
      column_ = 0;
    } else if (c == '\n') {
      line_feed();
    } else if (c == '\b') {
      if (column_ > 0) --column_;
    } else if (byte >= 0xC0) {
      pending_utf8_.assign(1, c);
      // The lead byte tells how many bytes follow: 0xE2 begins a three-byte character, so 2
      // remain.
      utf8_remaining_ = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : 1;
    } else if (byte >= 0x20 && byte != 0x7F) {
      put(std::string(1, c));
    }
  }
}

void Screen::put(std::string cell) {
  // The wrap waits for the next character. On 80 columns the 80th leaves column_ at 80, and a
  // "\r\n" after it then gives one new line, not an extra empty one.
  if (column_ >= columns_) {
    column_ = 0;
    line_feed();
  }
  screen_[row_][column_++] = std::move(cell);
}

// Moves down without touching the column. On the bottom row the cursor stays and the contents move
// up, so row_ remains a valid index.
void Screen::line_feed() {
  if (row_ + 1 < rows_) {
    ++row_;
    return;
  }
  history_.push_back(std::move(screen_.front()));
  screen_.erase(screen_.begin());
  screen_.emplace_back(columns_, empty_cell);
}

// Finds the number at position `index`, counted from 0, in a list parted by semicolons. For "5;10"
// and index 1 it drops "5;" and gives 10. A missing, empty, unreadable or zero entry gives
// `fallback`.
std::size_t Screen::parameter(std::string_view parameters, std::size_t index, std::size_t fallback) const {
  for (std::size_t i = 0; i < index; ++i) {
    const auto semicolon = parameters.find(';');
    if (semicolon == std::string_view::npos) return fallback;
    parameters.remove_prefix(semicolon + 1);
  }
  std::size_t value = 0;
  const auto [end, error] = std::from_chars(parameters.data(), parameters.data() + parameters.size(), value);
  if (error != std::errc() || end == parameters.data() || value == 0) return fallback;
  return value;
}

void Screen::control_sequence(char final, std::string_view parameters) {
  if (!parameters.empty() && parameters.front() == '?') return;  // modes: the cursor shown or hidden
  const auto blank = [&](std::size_t row, std::size_t from, std::size_t to) {
    std::fill(screen_[row].begin() + static_cast<std::ptrdiff_t>(from),
              screen_[row].begin() + static_cast<std::ptrdiff_t>(to), empty_cell);
  };
  const std::size_t n = parameter(parameters, 0, 1);
  switch (final) {
    case 'H':
    case 'f':
      // Positions in the sequence count from 1, the members from 0. The fallback of 1 keeps the
      // subtraction from going below zero.
      row_ = std::min(parameter(parameters, 0, 1), rows_) - 1;
      column_ = std::min(parameter(parameters, 1, 1), columns_) - 1;
      break;
    case 'A':
      // The unsigned row would wrap round below zero, so the step is cut to the rows above: up 5
      // from row 2 lands on row 0.
      row_ -= std::min(n, row_);
      break;
    case 'B':
      row_ = std::min(row_ + n, rows_ - 1);
      break;
    case 'C':
      column_ = std::min(column_ + n, columns_ - 1);
      break;
    case 'D':
      column_ -= std::min(n, column_);
      break;
    case 'G':
      column_ = std::min(n, columns_) - 1;
      break;
    case 'K': {
      const std::size_t mode = parameter(parameters, 0, 0);
      // column_ equals columns_ while a wrap is waiting; the clamp keeps the range inside the row.
      if (mode == 0) blank(row_, std::min(column_, columns_), columns_);
      if (mode == 1) blank(row_, 0, std::min(column_ + 1, columns_));
      if (mode == 2) blank(row_, 0, columns_);
      break;
    }
    case 'J': {
      const std::size_t mode = parameter(parameters, 0, 0);
      if (mode == 0) {
        blank(row_, std::min(column_, columns_), columns_);
        for (std::size_t r = row_ + 1; r < rows_; ++r) blank(r, 0, columns_);
      }
      if (mode == 2) {
        for (std::size_t r = 0; r < rows_; ++r) blank(r, 0, columns_);
      }
      break;
    }
    default:
      break;  // colours and the like change nothing shown here
  }
}

std::string Screen::shown(const Row& row) {
  std::string text;
  for (const std::string& cell : row) text += cell;
  // For a row of blanks find_last_not_of gives npos, and npos + 1 is 0, so the result is empty.
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

std::vector<std::string> Screen::lines() const {
  std::vector<std::string> all;
  for (const Row& row : history_) all.push_back(shown(row));
  // Rows down to the cursor count even when blank; below it, the last row with text sets the end.
  std::size_t last = row_;
  for (std::size_t r = row_; r < rows_; ++r) {
    if (!shown(screen_[r]).empty()) last = r;
  }
  for (std::size_t r = 0; r <= last; ++r) all.push_back(shown(screen_[r]));
  return all;
}

std::vector<std::string> Screen::rows() const {
  std::vector<std::string> all;
  for (const Row& row : screen_) all.push_back(shown(row));
  return all;
}

std::string Screen::text() const {
  std::string joined;
  for (const std::string& line : lines()) joined.append(line).append("\n");
  return joined;
}

}  // namespace velmext::testing
