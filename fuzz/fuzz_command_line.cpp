// The command tail and the option word: whatever the bytes, the words hold
// no blank and no small letter, and an option code comes only from a
// two-byte word whose second byte is 1 to 7.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "run/command_line.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view tail(reinterpret_cast<const char*>(data), size);
  const velmext::CommandWords words = velmext::split_command_tail(tail);
  for (const std::string_view word :
       {std::string_view(words.archive_name), std::string_view(words.option_word)}) {
    for (const char c : word) {
      if (c == ' ' || (c >= 'a' && c <= 'z') || c == '\0') std::abort();
    }
  }
  if (words.archive_name.size() + words.option_word.size() > size) std::abort();
  if (!words.archive_name.empty() && words.archive_name.front() == '/' && !words.option_word.empty() &&
      words.option_word.front() != '/') {
    std::abort();  // a leading option word is always moved behind the name
  }
  const auto code = velmext::check_option_word(words.option_word);
  const bool expected =
      words.option_word.size() == 2 && words.option_word[1] >= '1' && words.option_word[1] <= '7';
  if (code.has_value() != expected) std::abort();
  if (code && code->digit() != words.option_word[1]) std::abort();
  return 0;
}
