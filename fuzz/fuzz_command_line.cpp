// The command line: whatever the bytes, the words hold no small letter and
// no NUL, a first word that is an option word is always moved behind the
// name, and an option code comes only from a two-byte word whose second
// byte is 1 to 7. The bytes are taken once as a command tail and once as
// arguments (one per line); for arguments without blanks both rules give
// the same words, and without an option (nor "--") the options parser
// gives those words. A listing always has an archive name and a usable
// format; a quiet run leaves nothing to ask; an entry list written back as
// ranges means the same entries. The first line is also taken as an entry
// list.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "joined_arguments.hpp"
#include "run/dos_words.hpp"
#include "run/entry_selection.hpp"
#include "run/options.hpp"

namespace {

// `exchanged`: the words of the word rules, not names given with a format.
void check_words(const velmext::CommandWords& words, std::size_t size, bool exchanged = true) {
  for (const std::string_view word :
       {std::string_view(words.archive_name), std::string_view(words.option_word)}) {
    for (const char c : word) {
      if ((c >= 'a' && c <= 'z') || c == '\0') std::abort();
    }
  }
  if (words.archive_name.size() + words.option_word.size() > size) std::abort();
  const std::string_view name = words.archive_name;
  if (exchanged && !name.empty() && name.front() == '/' && name.find('/', 1) == std::string_view::npos &&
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

bool same(const velmext::CommandWords& a, const velmext::CommandWords& b) {
  return a.archive_name == b.archive_name && a.option_word == b.option_word;
}

bool looks_like_option(std::string_view argument) {
  if (argument.starts_with("--")) return true;
  return argument.size() >= 2 && argument[0] == '-' &&
         ((argument[1] >= 'a' && argument[1] <= 'z') || (argument[1] >= 'A' && argument[1] <= 'Z'));
}

void check_entries(const velmext::EntrySelection& entries) {
  if (entries.ranges().empty()) std::abort();
  std::string text;
  for (const auto range : entries.ranges()) {
    if (range.low < 1 || range.high < range.low) std::abort();
    if (!text.empty()) text += ',';
    text += std::to_string(range.low) + "-" + std::to_string(range.high);
  }
  // The list written back as ranges means the same entries.
  const auto again = velmext::EntrySelection::parse(text);
  if (!again || !(*again == entries)) std::abort();
  for (int count : {-1, 0, 1, 7, 254}) {
    const auto missing = entries.first_missing(count);
    if (missing && (*missing <= static_cast<std::uint32_t>(std::max(count, 0)) ||
                    !entries.contains(static_cast<int>(*missing))))
      std::abort();
    if (entries.chosen_within(count) > std::max(count, 0)) std::abort();
  }
}

void check_invocation(const std::vector<std::string_view>& arguments, const velmext::CommandWords& words,
                      std::size_t size) {
  const auto parsed = velmext::parse_command_line(arguments);
  const bool any_option = std::any_of(arguments.begin(), arguments.end(), looks_like_option);
  if (const auto* error = std::get_if<velmext::UsageError>(&parsed)) {
    if (error->message.empty() || !any_option) std::abort();
    return;
  }
  const auto& invocation = std::get<velmext::Invocation>(parsed);
  if (!arguments.empty() && arguments[0] == "--help" && invocation.action != velmext::Action::help)
    std::abort();
  // Without an option, or behind a leading "--", every argument is a word.
  if (!any_option &&
      (invocation.action != velmext::Action::extract || !same(invocation.request.words, words)))
    std::abort();
  if (!arguments.empty() && arguments[0] == "--") {
    const auto rest = velmext::words_from_arguments(std::span(arguments).subspan(1));
    if (invocation.action != velmext::Action::extract || !same(invocation.request.words, rest)) std::abort();
  }
  if (invocation.action == velmext::Action::help || invocation.action == velmext::Action::version) return;
  const velmext::RunRequest& request = invocation.request;
  if (request.output_dir && request.output_dir->empty()) std::abort();
  if (request.entries) check_entries(*request.entries);
  const bool listing = invocation.action == velmext::Action::list;
  if (!invocation.archives.empty() && !velmext::format_given(request) && !listing) std::abort();
  for (const velmext::CommandWords& name : invocation.archives) {
    // Several archives listed share the listing's option word.
    if (name.archive_name.empty() || name.archive_name.size() > size ||
        name.option_word != (listing ? request.words.option_word : std::string()))
      std::abort();
    if (name.archive_name.size() != name.archive_name_as_typed.size()) std::abort();
  }
  const bool usable_word = velmext::check_option_word(request.words.option_word).has_value();
  if (invocation.action == velmext::Action::list) {
    check_words(request.words, size, !velmext::format_given(request));
    // One archive in the words, or several (never one) in the list.
    if (request.words.archive_name.empty() == invocation.archives.empty() || invocation.archives.size() == 1)
      std::abort();
    if (!velmext::format_given(request) && !request.words.option_word.empty() && !usable_word) std::abort();
  } else if (invocation.action == velmext::Action::pack) {
    // --pack names the archive it writes and takes its files apart from the words.
    if (!request.pack || request.pack->archive.empty()) std::abort();
  } else if (request.quiet && invocation.action == velmext::Action::extract) {
    // A quiet run has nothing to ask.
    if (request.words.archive_name.empty() && invocation.archives.empty()) std::abort();
    // Decoded Creative Voice File entries may need no format; the run tells.
    if (!velmext::format_given(request) && !usable_word &&
        !(request.decode && request.words.option_word.empty()))
      std::abort();
  }
  // --json lists: an archive, or with --pack the one it would write.
  if (request.json && invocation.action != velmext::Action::list &&
      !(invocation.action == velmext::Action::pack && request.pack && request.pack->dry_run))
    std::abort();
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
    const velmext::CommandWords joined =
        velmext::split_command_tail(velmext::testing::join_arguments(arguments));
    if (!same(joined, words)) std::abort();
  }
  check_invocation(arguments, words, size);
  if (const auto entries = velmext::EntrySelection::parse(arguments.front())) check_entries(*entries);
  return 0;
}
