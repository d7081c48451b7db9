// The two words a command line can carry: the archive name and an option
// word such as /3.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "wave/sample_format.hpp"

namespace velmext {

struct CommandWords {
  std::string archive_name;
  std::string option_word;
};

// Letters a-z in capitals; blanks split the first word from the rest, and the
// words trade places when the first begins with "/".
CommandWords split_command_tail(std::string_view tail);

// The option code in the second byte of a two-byte word, if any.
std::optional<OptionCode> check_option_word(std::string_view word);

// The command tail of a program given its arguments one by one.
std::string join_arguments(std::span<const std::string_view> arguments);

}  // namespace velmext
