/*
 * Splits a command tail into two words in one pass, with a pointer to the word being filled;
 * join_arguments makes such a tail from separate arguments.
 */
#include "run/command_line.hpp"

#include <utility>

namespace velmext {

namespace {

char to_capital(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

CommandWords split_command_tail(std::string_view tail) {
  tail = tail.substr(0, tail.find('\0'));
  // A tail of blanks alone gives npos, which the minimum turns into removing everything.
  tail.remove_prefix(std::min(tail.find_first_not_of(' '), tail.size()));
  CommandWords words;
  std::string* current = &words.archive_name;
  for (const char c : tail) {
    if (c == ' ') {
      // Later blanks set the same pointer again, so they vanish: "talk /3 x" gives "TALK" and
      // "/3X".
      current = &words.option_word;
    } else {
      current->push_back(to_capital(c));
    }
  }
  if (!words.archive_name.empty() && words.archive_name.front() == '/') {
    std::swap(words.archive_name, words.option_word);
  }
  return words;
}

std::optional<OptionCode> check_option_word(std::string_view word) {
  if (word.size() != 2) return std::nullopt;
  return OptionCode::from_char(word[1]);
}

std::string join_arguments(std::span<const std::string_view> arguments) {
  std::string tail;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (i > 0) tail += ' ';
    tail += arguments[i];
  }
  return tail;
}

}  // namespace velmext
