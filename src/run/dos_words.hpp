// The DOS words: the two words a command line can carry, the archive name
// and an option word such as /3.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "wave/sample_format.hpp"

namespace velmext {

struct CommandWords {
  std::string archive_name;
  std::string option_word;
  // The archive name before its letters were put in capitals: the name to
  // look up first, while archive_name is the one shown and that names the
  // outputs.
  std::string archive_name_as_typed;
};

// Both word rules end with the exchange: the words trade places when the
// first begins with "/" and holds no second "/". So "/3 talk" is an option
// and a name, while "/home/me/talk /3" is a name and an option. Letters
// a-z in capitals applies to both words, but archive_name_as_typed keeps
// the name as given.

// The words of a command tail given as one string: letters a-z in capitals;
// the first blank splits the first word from the rest, and the rest, blanks
// left out, is the second word. A NUL byte ends the tail.
CommandWords split_command_tail(std::string_view tail);

// The words of a command line given as separate arguments. Blanks at the
// start and end of an argument are dropped, blanks inside it stay, and an
// argument left empty is skipped. The first argument is the first word; the
// second and any further ones make up the second word. Letters a-z in
// capitals; a NUL byte ends the command line. For arguments without blanks,
// exactly the words split_command_tail gives for the arguments joined with
// single blanks.
CommandWords words_from_arguments(std::span<const std::string_view> arguments);

// The name to look the archive up by: as typed, where the words keep that.
inline const std::string& name_to_look_up(const CommandWords& words) {
  return words.archive_name_as_typed.empty() ? words.archive_name : words.archive_name_as_typed;
}

// The archive names of a command line whose words are all names (the
// format comes from an option): each argument is one, under the word rules
// (blanks at the start and end dropped, letters a-z in capitals, an
// argument left empty skipped, a NUL byte ends the command line), and no
// name trades places with another. Each comes as the words of a command
// line that names it alone, its option word empty.
std::vector<CommandWords> archive_names_from_arguments(std::span<const std::string_view> arguments);

// The option code in the second byte of a two-byte word, if any.
std::optional<OptionCode> check_option_word(std::string_view word);

}  // namespace velmext
