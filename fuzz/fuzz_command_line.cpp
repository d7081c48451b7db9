// The command line: whatever the bytes, the words hold no small letter and
// no NUL, a first word that is an option word is always moved behind the
// name, and an option code comes only from a two-byte word whose second
// byte is 1 to 7. The bytes are taken once as a command tail and once as
// arguments (one per line), and for arguments without blanks both rules give
// the same words.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "run/command_line.hpp"

namespace {

void check_words(const velmext::CommandWords& words, std::size_t size) {
  for (const std::string_view word :
       {std::string_view(words.archive_name), std::string_view(words.option_word)}) {
    for (const char c : word) {
      if ((c >= 'a' && c <= 'z') || c == '\0') std::abort();
    }
  }
  if (words.archive_name.size() + words.option_word.size() > size) std::abort();
  const std::string_view name = words.archive_name;
  if (!name.empty() && name.front() == '/' && name.find('/', 1) == std::string_view::npos &&
      (words.option_word.empty() || words.option_word.front() != '/')) {
    std::abort();  // a leading option word is always moved behind the name
  }
  const auto code = velmext::check_option_word(words.option_word);
  const bool expected =
      words.option_word.size() == 2 && words.option_word[1] >= '1' && words.option_word[1] <= '7';
  if (code.has_value() != expected) std::abort();
  if (code && code->digit() != words.option_word[1]) std::abort();
}

std::vector<std::string_view> lines_of(std::string_view bytes) {
  std::vector<std::string_view> lines;
  for (std::size_t begin = 0;;) {
    const std::size_t end = bytes.find('\n', begin);
    lines.push_back(bytes.substr(begin, end == std::string_view::npos ? end : end - begin));
    if (end == std::string_view::npos) return lines;
    begin = end + 1;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const velmext::CommandWords tail_words = velmext::split_command_tail(bytes);
  check_words(tail_words, size);
  for (const char c : tail_words.archive_name + tail_words.option_word) {
    if (c == ' ') std::abort();
  }

  const std::vector<std::string_view> arguments = lines_of(bytes);
  const velmext::CommandWords words = velmext::words_from_arguments(arguments);
  check_words(words, size);
  if (bytes.find(' ') == std::string_view::npos) {
    const velmext::CommandWords joined = velmext::split_command_tail(velmext::join_arguments(arguments));
    if (joined.archive_name != words.archive_name || joined.option_word != words.option_word) std::abort();
  }
  return 0;
}
