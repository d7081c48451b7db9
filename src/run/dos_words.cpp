/*
 * Forms the archive and option words, either from one tail split at blanks or from separate
 * arguments whose inner blanks survive. Both ways end in finish_words, which settles which word is
 * which; archive_names_from_arguments leaves it out, as every argument there is a name.
 */
#include "run/dos_words.hpp"

#include <algorithm>
#include <utility>

namespace velmext {

namespace {

char to_capital(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

void put_in_capitals(std::string& word) {
  for (char& c : word) c = to_capital(c);
}

std::string_view up_to_nul(std::string_view text) { return text.substr(0, text.find('\0')); }

std::string_view trim_blanks(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  // For "  a b " the first and last kept positions are 2 and 4, so 3 characters remain. The second
  // search cannot fail once the first has found something.
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// An option word may come first; a first word with a second "/" is a path.
// Then the letters go into capitals, the name keeping its typed form too.
void finish_words(CommandWords& words) {
  const std::string& first = words.archive_name;
  if (!first.empty() && first.front() == '/' && first.find('/', 1) == std::string::npos) {
    // With "/3" alone the exchange leaves the archive name empty, and extract_one then asks for
    // it.
    std::swap(words.archive_name, words.option_word);
  }
  // Copied after the exchange, so that it holds the name and not the option, and before the
  // capitals, so that it keeps its typed letters.
  words.archive_name_as_typed = words.archive_name;
  put_in_capitals(words.archive_name);
  put_in_capitals(words.option_word);
}

}  // namespace

CommandWords split_command_tail(std::string_view tail) {
  tail = up_to_nul(tail);
  // The minimum covers a tail without any word, where the search gives npos.
  tail.remove_prefix(std::min(tail.find_first_not_of(' '), tail.size()));
  CommandWords words;
  std::string* current = &words.archive_name;
  for (const char c : tail) {
    if (c == ' ') {
      current = &words.option_word;
    } else {
      current->push_back(c);
    }
  }
  finish_words(words);
  return words;
}

CommandWords words_from_arguments(std::span<const std::string_view> arguments) {
  CommandWords words;
  for (const std::string_view argument : arguments) {
    const std::string_view kept = up_to_nul(argument);
    const std::string_view text = trim_blanks(kept);
    // Further arguments are joined without a blank: "talk", "/", "3" gives the option word "/3".
    if (!text.empty()) (words.archive_name.empty() ? words.archive_name : words.option_word).append(text);
    // A shorter `kept` means a NUL was met: the text before it still counts, the arguments after
    // it do not.
    if (kept.size() != argument.size()) break;
  }
  finish_words(words);
  return words;
}

std::vector<CommandWords> archive_names_from_arguments(std::span<const std::string_view> arguments) {
  std::vector<CommandWords> names;
  for (const std::string_view argument : arguments) {
    const std::string_view kept = up_to_nul(argument);
    const std::string_view text = trim_blanks(kept);
    if (!text.empty()) {
      CommandWords& words = names.emplace_back();
      words.archive_name_as_typed = text;
      words.archive_name = text;
      put_in_capitals(words.archive_name);
    }
    if (kept.size() != argument.size()) break;
  }
  return names;
}

std::optional<OptionCode> check_option_word(std::string_view word) {
  // The first byte is not looked at, so "-3" is read just as "/3" is.
  if (word.size() != 2) return std::nullopt;
  return OptionCode::from_char(word[1]);
}

}  // namespace velmext
