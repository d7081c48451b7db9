// What a terminal shows for the bytes a program wrote to it: a small model
// of a terminal screen with the history that scrolled off its top, for
// tests of a program whose console host re-renders its output (Wine's).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace velmext::testing {

class Screen {
 public:
  Screen(std::size_t rows, std::size_t columns);

  void feed(std::string_view bytes);

  // Every line shown so far, scrolled off or on the screen, without
  // trailing blanks; lines below the last written one are left out.
  std::vector<std::string> lines() const;
  // The rows on the screen now.
  std::vector<std::string> rows() const;
  // All lines joined with "\n", for finding text.
  std::string text() const;

 private:
  using Row = std::vector<std::string>;  // one cell a character, UTF-8 kept whole

  void put(std::string cell);
  void line_feed();
  void control_sequence(char final, std::string_view parameters);
  std::size_t parameter(std::string_view parameters, std::size_t index, std::size_t fallback) const;
  static std::string shown(const Row& row);

  std::size_t rows_;
  std::size_t columns_;
  std::vector<Row> history_;
  std::vector<Row> screen_;
  std::size_t row_ = 0;
  std::size_t column_ = 0;

  enum class State { text, escape, csi, osc, osc_escape } state_ = State::text;
  std::string sequence_;
  std::string pending_utf8_;
  std::size_t utf8_remaining_ = 0;
};

}  // namespace velmext::testing
