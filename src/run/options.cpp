/*
 * Turns the command line into an Invocation or a single usage error. Scanner goes through the
 * arguments once, guided by the options table: plain settings go straight into the RunRequest,
 * while words and whatever depends on other options wait in an OptionScan. parse_command_line then
 * looks at help and version, at the first scan error and at options that exclude each other, in
 * that order, and only afterwards decides whether the words are files, archives or an archive with
 * its option word. The check functions each return an error or nothing, and some also move words
 * to where the chosen action reads them.
 */
#include "run/options.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "archive/output_name.hpp"

namespace velmext {

namespace {

// Both the argument that ends the options and the prefix of each long one.
constexpr std::string_view end_of_options = "--";
// A page beyond a few GiB opens in no browser.
constexpr std::uint32_t max_preview_mib = 4096;
// --format's value for each archive's suggested format.
constexpr std::string_view suggested_format_word = "auto";

// An empty value name makes an option a switch, and '\0' stands for no short letter. The number
// behind some help texts is the shortest abbreviation taken, and the true of preview makes its
// value optional. A new row also needs a case in set_switch or take_value, whose defaults ignore
// an id they do not know, and a larger array size.
constexpr std::array<OptionSpec, 19> options{{
    {OptionId::list, 'l', "list", "",
     "show what ARCHIVE holds instead of writing it: a line\n"
     "per entry, with the duration under /N if given;\n"
     "without /N, the format that fits the entries best"},
    {OptionId::json, '\0', "json", "",
     "the listing as one JSON document (implies --list;\n"
     "keys in the manual page)"},
    {OptionId::decode, 'd', "decode", "",
     "write each Creative Voice File entry as the sound it\n"
     "holds, in the format its blocks state"},
    {OptionId::output_dir, 'o', "output-dir", "DIR",
     "write the outputs into DIR, created when missing,\n"
     "named after ARCHIVE without its directory part"},
    {OptionId::parents, '\0', "parents", "",
     "with --output-dir, keep ARCHIVE's directory part\n"
     "below DIR, as cp --parents does",
     3},
    {OptionId::no_clobber, 'n', "no-clobber", "",
     "keep every output that is there already as it is;\n"
     "the summary counts those kept"},
    {OptionId::name, '\0', "name", "TEMPLATE",
     "name each output TEMPLATE.wav, from the fields\n"
     "{archive}, {stem}, {n}, {n0} and {record}; without\n"
     "it, {archive}_{n}"},
    {OptionId::format, 'f', "format", "N",
     "the format of the run, 1 to 7 or /1 to /7, or auto\n"
     "for each archive's suggested one; every word is\n"
     "then an archive name, each done in turn"},
    {OptionId::entries, 'e', "entries", "LIST",
     "write (or list) only the entries in LIST: numbers\n"
     "from 1 and ranges low-high, as in 3 or 1,4-6"},
    {OptionId::pack, '\0', "pack", "NEW",
     "write the archive NEW from the words, one entry per\n"
     "file: a WAV's samples, any other file as it is"},
    {OptionId::like, '\0', "like", "OLD",
     "with --pack: OLD's header and record bytes kept;\n"
     "a word \"-\" keeps OLD's entry of that number",
     3},
    {OptionId::replace, '\0', "replace", "N=FILE",
     "with --like: OLD's entries, but entry N from FILE\n"
     "(may be given again)"},
    {OptionId::convert, '\0', "convert", "",
     "with --pack: WAVs of another format converted into\n"
     "that of --format, or of --like's suggestion"},
    {OptionId::sync, '\0', "sync", "", "flush each output to the disk before it takes its name"},
    {OptionId::quiet, 'q', "quiet", "",
     "print nothing on standard output and ask nothing:\n"
     "the command line names the archive and the format"},
    {OptionId::preview, '\0', "preview", "FILE",
     "write no WAV but one HTML page that shows and plays\n"
     "every entry in each format, named as the outputs\n"
     "plus .html, or FILE; open it in a browser",
     2, true},
    {OptionId::preview_max, '\0', "preview-max", "MIB",
     "let the preview hold entries of up to MIB MiB in\n"
     "all (64 without it)",
     2},
    {OptionId::help, 'h', "help", "", "print this text"},
    {OptionId::version, 'V', "version", "", "print the version"},
}};

std::string quoted(std::string_view text) {
  std::string out(1, '\'');
  out.append(text).push_back('\'');
  return out;
}

// "'--name'" for a long name given without its dashes.
std::string quoted_long(std::string_view name) {
  std::string out("'--");
  out.append(name).push_back('\'');
  return out;
}

bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Also true of "--" alone, so scan() compares with that first.
bool is_long_option(std::string_view argument) { return argument.starts_with(end_of_options); }

// A letter must follow the dash, so "-3" stays a word that can name a format, and "-" a word that
// --pack can use to keep an entry.
bool is_short_options(std::string_view argument) {
  return argument.size() >= 2 && argument[0] == '-' && is_ascii_letter(argument[1]);
}

// Returns a pointer into the static table, or null for a letter no option has.
const OptionSpec* short_option(char letter) {
  const auto* found = std::find_if(options.begin(), options.end(),
                                   [letter](const OptionSpec& o) { return o.short_name == letter; });
  return found == options.end() ? nullptr : found;
}

// The options as they are met, before --help and --version are looked at.
struct OptionScan {
  // Help and version are only noted here, because they win over an error met anywhere on the line.
  bool help = false;
  bool version = false;
  bool list = false;
  // The pack companions wait in this struct until check_pack, so --like or --replace may stand
  // before --pack.
  bool pack = false;
  bool convert = false;
  std::optional<std::string> like;
  std::vector<PackRequest::Replacement> replace;
  std::optional<UsageError> first_error;
  // Views into the arguments, which must outlive the scan.
  std::vector<std::string_view> words;

  void fail(std::string message) {
    // Later messages are dropped, so the user reads about the leftmost mistake. Scanning still
    // goes on, which lets a --help behind the mistake be found.
    if (!first_error) first_error = UsageError{std::move(message)};
  }
};

// What an option's value must be, and what the request takes from it.
void take_value(const OptionSpec& option, std::string_view shown_name, std::optional<std::string_view> value,
                OptionScan& scan, RunRequest& request) {
  // For a long option this is the full name from the table, even when the user abbreviated it. The
  // cases below check the value before they store it, so a refused one leaves the request as it
  // was.
  const std::string option_named = "option " + quoted(shown_name);
  switch (option.id) {
    case OptionId::output_dir:
      if (!value || value->empty()) return scan.fail(option_named + " needs a directory");
      request.output_dir = std::string(*value);
      return;
    case OptionId::format: {
      if (!value || value->empty()) return scan.fail(option_named + " needs a format, 1 to 7 or /1 to /7");
      if (*value == suggested_format_word) {
        // The last --format counts: "auto" clears a number given before, and a number clears
        // "auto", so the two are not set together.
        request.format.reset();
        request.suggested_format = true;
        return;
      }
      std::string_view digit = *value;
      // "/4" becomes "4", while "/45" keeps its three characters and fails the length test below.
      if (digit.size() == 2 && digit.front() == '/') digit.remove_prefix(1);
      const auto code = digit.size() == 1 ? OptionCode::from_char(digit[0]) : std::nullopt;
      if (!code) return scan.fail(option_named + " takes 1 to 7, /1 to /7 or auto, not " + quoted(*value));
      request.format = code;
      request.suggested_format = false;
      return;
    }
    case OptionId::pack:
      if (!value || value->empty())
        return scan.fail(option_named + " needs the name of the archive to write");
      scan.pack = true;
      // A second --pack keeps the request already begun and only renames the archive.
      request.pack = request.pack.value_or(PackRequest{});
      request.pack->archive = std::string(*value);
      return;
    case OptionId::like:
      if (!value || value->empty()) return scan.fail(option_named + " needs the name of an archive");
      scan.like = std::string(*value);
      return;
    case OptionId::replace: {
      // Splits at the first '=', so the file name may hold others: "3=a=b.wav" is entry 3 from
      // "a=b.wav".
      const std::size_t equals = value ? value->find('=') : std::string_view::npos;
      const auto number =
          equals == std::string_view::npos ? std::nullopt : EntrySelection::parse(value->substr(0, equals));
      // The number is read as an entry selection, which could also be a list or a range; one range
      // with equal ends lets "3" through and refuses "1-4".
      const bool one = number && number->ranges().size() == 1 &&
                       number->ranges().front().low == number->ranges().front().high;
      // A missing value or a missing '=' already makes `one` false, so the second test runs only
      // where `equals` is a real position. It refuses an empty file name.
      if (!one || equals + 1 == value->size()) {
        return scan.fail(option_named + " takes N=FILE, an entry number from 1 and a file, not " +
                         quoted(value.value_or("")));
      }
      // Appended rather than overwritten, as the option may be given again for other entries.
      scan.replace.push_back({number->ranges().front().low, std::string(value->substr(equals + 1))});
      return;
    }
    case OptionId::name: {
      if (!value || value->empty()) return scan.fail(option_named + " needs a template");
      // Yields either the template or a string that says why it was refused.
      auto parsed = OutputNameTemplate::parse(*value);
      if (const auto* reason = std::get_if<std::string>(&parsed)) {
        return scan.fail(option_named + " refuses " + quoted(*value) + ": " + *reason);
      }
      request.name_template = std::get<OutputNameTemplate>(std::move(parsed));
      return;
    }
    case OptionId::entries: {
      if (!value || value->empty()) return scan.fail(option_named + " needs a list of entries");
      auto entries = EntrySelection::parse(*value);
      if (!entries) {
        return scan.fail(option_named + " takes numbers from 1 and ranges low-high, as in 1,4-6, not " +
                         quoted(*value));
      }
      request.entries = std::move(entries);
      return;
    }
    // Reached for "--preview=FILE" alone; without the '=' long_option goes to set_switch.
    case OptionId::preview:
      if (!value || value->empty()) return scan.fail(option_named + " needs a file name after '='");
      request.preview = true;
      request.preview_page = std::string(*value);
      return;
    case OptionId::preview_max: {
      if (!value || value->empty()) return scan.fail(option_named + " needs a number of MiB");
      std::uint32_t mib = 0;
      // At most four digits keep the sum at 9999 or less, so it cannot overflow, and after a
      // character that is no digit nothing more is added. "64" gives 6, then 64; "0" and "4097"
      // pass the loop and fail the range test.
      bool digits = value->size() <= 4;
      for (const char c : *value) {
        if (c < '0' || c > '9') digits = false;
        if (digits) mib = mib * 10 + static_cast<std::uint32_t>(c - '0');
      }
      if (!digits || mib < 1 || mib > max_preview_mib) {
        return scan.fail(option_named + " takes a number of MiB from 1 to " +
                         std::to_string(max_preview_mib) + ", not " + quoted(*value));
      }
      request.preview_max_mib = mib;
      return;
    }
    default:
      return;
  }
}

void set_switch(OptionId id, OptionScan& scan, RunRequest& request) {
  switch (id) {
    case OptionId::list:
      scan.list = true;
      return;
    case OptionId::json:
      request.json = true;
      // Setting the list flag as well sends JSON through the same checks as --list; request.json
      // then decides which of the two names a message uses.
      scan.list = true;
      return;
    case OptionId::decode:
      request.decode = true;
      return;
    case OptionId::parents:
      request.parents = true;
      return;
    case OptionId::no_clobber:
      request.no_clobber = true;
      return;
    case OptionId::convert:
      scan.convert = true;
      return;
    case OptionId::quiet:
      request.quiet = true;
      return;
    case OptionId::sync:
      request.sync = true;
      return;
    case OptionId::preview:
      // The page name is left alone, so a bare --preview names no file.
      request.preview = true;
      return;
    case OptionId::help:
      scan.help = true;
      return;
    case OptionId::version:
      scan.version = true;
      return;
    default:
      return;
  }
}

// Walks the arguments with one position, next_, which stands behind the argument being handled, so
// that an option can take the following one as its value. The results gathered in scan_ are moved
// out at the end, which makes a Scanner good for one scan.
class Scanner {
 public:
  Scanner(std::span<const std::string_view> arguments, RunRequest& request)
      : arguments_(arguments), request_(request) {}

  OptionScan scan() {
    bool options_ended = false;
    // No step in the loop head: reading an argument moves next_ on, and next_as_value may move it
    // once more.
    for (next_ = 0; next_ < arguments_.size();) {
      const std::string_view argument = arguments_[next_++];
      if (options_ended) {
        scan_.words.push_back(argument);
      } else if (argument == end_of_options) {
        // From here on everything is a word, even if it begins with a dash; this is how an archive
        // named like an option can be given.
        options_ended = true;
      } else if (is_long_option(argument)) {
        long_option(argument);
      } else if (is_short_options(argument)) {
        short_options(argument);
      } else {
        scan_.words.push_back(argument);
      }
    }
    return std::move(scan_);
  }

 private:
  // The next argument as a value, unless there is none or it is an option.
  std::optional<std::string_view> next_as_value() {
    // Only two dashes stop a value from being taken, so "-o -q" writes into a directory named
    // "-q". An argument that is refused is not consumed, and the loop reads it as an option.
    if (next_ >= arguments_.size() || is_long_option(arguments_[next_])) return std::nullopt;
    return arguments_[next_++];
  }

  void long_option(std::string_view argument) {
    const std::string_view body = argument.substr(end_of_options.size());
    const std::size_t equals = body.find('=');
    // Without an '=' the position is npos, and the name is the whole body.
    const std::string_view name = body.substr(0, equals);
    const LongOptionMatch match = match_long_option(options, name);
    if (!match.option) {
      // No match and no candidates means unknown; candidates without a match mean the abbreviation
      // fits several options, which the message then lists.
      if (match.candidates.empty()) return scan_.fail("unknown option " + quoted(argument));
      std::string message("option ");
      message.append(quoted_long(name)).append(" is ambiguous; possibilities:");
      for (const OptionSpec* candidate : match.candidates)
        message.append(" ").append(quoted_long(candidate->long_name));
      return scan_.fail(message);
    }
    const OptionSpec& option = *match.option;
    const std::string shown_name = std::string(end_of_options) + std::string(option.long_name);
    // An optional value must be joined by '='. In "--preview A.DAT" the second argument therefore
    // stays a word and names the archive.
    if (option.value_optional && equals == std::string_view::npos)
      return set_switch(option.id, scan_, request_);
    if (option.value_name.empty()) {
      // Tests for the '=' itself, so "--quiet=" is refused although nothing follows it.
      if (equals != std::string_view::npos)
        return scan_.fail("option " + quoted(shown_name) + " takes no value");
      return set_switch(option.id, scan_, request_);
    }
    // "--output-dir=" gives an empty value and does not fall back to the next argument; take_value
    // then refuses it.
    const std::optional<std::string_view> value =
        equals != std::string_view::npos ? std::optional(body.substr(equals + 1)) : next_as_value();
    take_value(option, shown_name, value, scan_, request_);
  }

  void short_options(std::string_view argument) {
    // Letters may be joined: "-qf3" sets quiet and then gives format the value "3". The first
    // letter that takes a value ends the group, as the rest of the argument belongs to it.
    for (std::size_t k = 1; k < argument.size(); ++k) {
      const OptionSpec* option = short_option(argument[k]);
      const std::string shown_name{'-', argument[k]};
      // Behind a letter that is no option the rest has no sure meaning.
      if (!option) return scan_.fail("unknown option " + quoted(shown_name));
      if (option->value_name.empty()) {
        set_switch(option->id, scan_, request_);
        continue;
      }
      // An '=' gets no special treatment behind a short letter: "-o=out" names the directory
      // "=out". With nothing behind the letter, as in "-qf 3", the next argument is the value.
      const std::string_view rest = argument.substr(k + 1);
      take_value(*option, shown_name, rest.empty() ? next_as_value() : std::optional(rest), scan_, request_);
      return;
    }
  }

  std::span<const std::string_view> arguments_;
  RunRequest& request_;
  OptionScan scan_;
  std::size_t next_ = 0;
};

// What the run or listing needs from the command line once it may not ask.
std::optional<UsageError> check_nothing_to_ask(const Invocation& invocation) {
  const RunRequest& request = invocation.request;
  // A single archive can stand in request.words and several in archives, so a name is missing only
  // when both are empty.
  if (request.words.archive_name.empty() && invocation.archives.empty()) {
    return UsageError{"option '--quiet' needs an archive name"};
  }
  if (format_given(request)) return std::nullopt;
  // Creative Voice File entries decoded need no format; the run tells
  // once it has read them.
  if (request.words.option_word.empty() && request.decode) return std::nullopt;
  if (request.words.option_word.empty()) {
    return UsageError{std::string(quiet_needs_format)};
  }
  // Comes after the --decode exception, which holds for a missing word alone: a wrong one is
  // refused with --decode too.
  if (!check_option_word(request.words.option_word)) {
    return UsageError{"option word " + quoted(request.words.option_word) + " is none of /1 to /7"};
  }
  return std::nullopt;
}

// Whether a word is taken for an option word among archive names: one that
// is usable (such as /3 or -3), or one that begins with "/" and holds no
// second "/", which the word rules' exchange takes for one.
bool looks_like_option_word(std::string_view word) {
  if (check_option_word(word)) return true;
  // "/x" counts as a mistyped option word, while "/data/a.dat" has a second slash and is a path.
  return word.starts_with('/') && word.find('/', 1) == std::string_view::npos;
}

// The words of a listing without --format. One archive, or two words of
// which one looks like an option word, keep the word rules. Otherwise each
// word is an archive name, but for one that looks like an option word,
// which gives them all their format.
std::optional<UsageError> take_listing_words(std::span<const std::string_view> arguments,
                                             Invocation& invocation) {
  RunRequest& request = invocation.request;
  // Each word is first treated as an archive name, so that those which look like option words can
  // be counted before anything is decided.
  std::vector<CommandWords> names = archive_names_from_arguments(arguments);
  const auto option_words = std::count_if(names.begin(), names.end(), [](const CommandWords& name) {
    return looks_like_option_word(name.archive_name);
  });
  // "A.DAT /3" goes this way, and so does a lone word; words_from_arguments then sorts out which
  // is which.
  if (names.size() <= 1 || (names.size() == 2 && option_words > 0)) {
    request.words = words_from_arguments(arguments);
    return std::nullopt;
  }
  if (option_words > 1) return UsageError{"a listing of several archives takes one option word"};
  std::string option_word;
  for (auto name = names.begin(); name != names.end(); ++name) {
    if (!looks_like_option_word(name->archive_name)) continue;
    option_word = name->archive_name;
    // Erasing makes the iterator invalid, so the loop must end right here. Nothing is missed,
    // because the test above left at most one such word.
    names.erase(name);
    break;
  }
  // The words "a", "/3" and "b" give the archives "a" and "b", both with the option word "/3". It
  // goes into request.words too, where check_listing tests it.
  for (CommandWords& name : names) name.option_word = option_word;
  request.words.option_word = option_word;
  invocation.archives = std::move(names);
  return std::nullopt;
}

std::optional<UsageError> check_listing(Invocation& invocation) {
  RunRequest& request = invocation.request;
  const std::string option_named = request.json ? "option '--json'" : "option '--list'";
  // One archive is listed from request.words, as without --format.
  if (invocation.archives.size() == 1) {
    // From here on a single archive is found in request.words alone, and a filled archives list
    // means several.
    request.words = invocation.archives.front();
    invocation.archives.clear();
  }
  // A listing asks nothing, so it takes what it shows from the words alone.
  CommandWords& words = request.words;
  if (words.archive_name.empty() && invocation.archives.empty()) {
    return UsageError{option_named + " needs an archive name"};
  }
  // Tested only when --format is absent, since that option settles the format by itself.
  if (!format_given(request) && !words.option_word.empty() && !check_option_word(words.option_word)) {
    return UsageError{"option word " + quoted(words.option_word) + " is none of /1 to /7"};
  }
  return std::nullopt;
}

// --pack and its companions: the words are the files to pack.
std::optional<UsageError> check_pack(const OptionScan& scan, Invocation& invocation) {
  RunRequest& request = invocation.request;
  // Without --pack this only refuses the options that depend on it, and leaves the action alone
  // for the other modes.
  if (!scan.pack) {
    if (scan.like) return UsageError{"option '--like' needs '--pack'"};
    if (!scan.replace.empty()) return UsageError{"option '--replace' needs '--pack' and '--like'"};
    if (scan.convert) return UsageError{"option '--convert' needs '--pack'"};
    return std::nullopt;
  }
  if (request.decode) return UsageError{"option '--decode' does not go with '--pack'"};
  if (request.output_dir) return UsageError{"option '--output-dir' does not go with '--pack'"};
  if (request.entries) return UsageError{"option '--entries' does not go with '--pack'"};
  if (request.suggested_format)
    return UsageError{"option '--format' takes 1 to 7 or /1 to /7 with '--pack', not 'auto'"};
  // Set whenever scan.pack is, as take_value does both together.
  PackRequest& pack = *request.pack;
  pack.files.assign(scan.words.begin(), scan.words.end());
  pack.like = scan.like;
  pack.replace = scan.replace;
  pack.convert = scan.convert;
  // Tested before the files are, so that --replace without --like is told what it lacks. With
  // --like it must stand alone, because OLD supplies all the other entries.
  if (!pack.replace.empty() && !pack.like) return UsageError{"option '--replace' needs '--like'"};
  if (!pack.replace.empty() && !pack.files.empty())
    return UsageError{"option '--replace' takes every other entry from OLD: give no files beside it"};
  if (!pack.like && std::find(pack.files.begin(), pack.files.end(), "-") != pack.files.end())
    return UsageError{"a word '-' keeps an entry of OLD: it needs '--like'"};
  // --like by itself is not enough: either files or a replacement must say what goes into NEW.
  if (pack.files.empty() && pack.replace.empty()) return UsageError{"option '--pack' needs files to pack"};
  // --like will do in place of a format, as OLD's suggested format is then the target.
  if (pack.convert && !request.format && !pack.like)
    return UsageError{"option '--convert' needs a format to convert into: '--format N' or '--like OLD'"};
  // Set last, after all the refusals; parse_command_line reads it to tell a pack from the other
  // actions.
  invocation.action = Action::pack;
  return std::nullopt;
}

// A preview takes one archive, and an option word only if it is a usable one.
std::optional<UsageError> check_preview(Invocation& invocation) {
  RunRequest& request = invocation.request;
  if (invocation.archives.size() > 1) return UsageError{"option '--preview' takes one archive name"};
  // The archives list is filled when --format is given; otherwise the name is in request.words
  // already and stays there.
  if (!invocation.archives.empty()) request.words = invocation.archives.front();
  invocation.archives.clear();
  const CommandWords& words = request.words;
  if (words.archive_name.empty()) return UsageError{"option '--preview' needs an archive name"};
  if (!format_given(request) && !words.option_word.empty() && !check_option_word(words.option_word)) {
    return UsageError{"option word " + quoted(words.option_word) + " is none of /1 to /7"};
  }
  return std::nullopt;
}

// --parents keeps the archive's directory below --output-dir, and keeps
// it there: a ".." part would lead out of it.
std::optional<UsageError> check_parents(const Invocation& invocation) {
  const RunRequest& request = invocation.request;
  if (!request.parents) return std::nullopt;
  if (!request.output_dir) return UsageError{"option '--parents' needs '--output-dir'"};
  // Depending on --format and the number of words, the names are in request.words, in archives or
  // in both, so both are searched.
  std::vector<const CommandWords*> names{&request.words};
  for (const CommandWords& archive : invocation.archives) names.push_back(&archive);
  for (const CommandWords* name : names) {
    // Tests the name as it will be looked up, which need not be the word as typed.
    if (has_parent_part(name_to_look_up(*name))) return UsageError{parents_refuse(name_to_look_up(*name))};
  }
  return std::nullopt;
}

}  // namespace

std::string parents_refuse(std::string_view archive_name) {
  return "option '--parents' takes no '..' in an archive name: " + quoted(archive_name);
}

std::span<const OptionSpec> option_table() { return options; }

// Ends in one of three ways: an option and no candidates, two or more candidates and no option for
// an ambiguous name, or neither for an unknown one. The pointers lead into `table`, which must
// outlive the result.
LongOptionMatch match_long_option(std::span<const OptionSpec> table, std::string_view name) {
  LongOptionMatch match;
  for (const OptionSpec& option : table) {
    // An exact name wins at once and drops candidates already found. Otherwise "preview", which
    // also begins "preview-max", would be ambiguous.
    if (option.long_name == name) {
      match.option = &option;
      match.candidates.clear();
      return match;
    }
    // The shortest cut keeps some options out of short abbreviations: that of parents is 3, so
    // "--pa" does not count it as a candidate. "--pre" is long enough for both preview and
    // preview-max and stays ambiguous.
    if (option.long_name.starts_with(name) && name.size() >= option.shortest_cut)
      match.candidates.push_back(&option);
  }
  if (match.candidates.size() == 1) {
    match.option = match.candidates.front();
    match.candidates.clear();
  }
  return match;
}

std::variant<Invocation, UsageError> parse_command_line(std::span<const std::string_view> arguments) {
  Invocation invocation;
  // The scanner writes into invocation.request while it reads, so the request may be half filled
  // when an error or --help turns up.
  const OptionScan scan = Scanner(arguments, invocation.request).scan();
  if (scan.help || scan.version) {
    // Starts afresh so that no setting met on the way goes along with help or version. With both
    // given, help is shown.
    invocation = Invocation{};
    invocation.action = scan.help ? Action::help : Action::version;
    return invocation;
  }
  if (scan.first_error) return *scan.first_error;
  RunRequest& request = invocation.request;
  if (request.preview && (scan.list || scan.pack)) {
    // Names the option the user most likely typed: --json sets the list flag too, so it is asked
    // about before '--list' is named.
    const char* other = scan.pack ? "'--pack'" : request.json ? "'--json'" : "'--list'";
    return UsageError{std::string("options '--preview' and ") + other + " do not go together"};
  }
  if (!request.preview && request.preview_max_mib)
    return UsageError{"option '--preview-max' needs '--preview'"};
  // Has to come before the words are sorted below, because with --pack they are files and follow
  // none of the archive rules.
  if (auto error = check_pack(scan, invocation)) return *error;
  if (invocation.action == Action::pack) {
    // --list beside --pack, or --json which implies it, turns the pack into a dry run.
    request.pack->dry_run = scan.list;
    return invocation;
  }
  if (format_given(request)) {
    // With the format settled by --format, no word is taken for an option word, and each one names
    // an archive.
    invocation.archives = archive_names_from_arguments(scan.words);
  } else if (scan.list) {
    if (auto error = take_listing_words(scan.words, invocation)) return *error;
  } else {
    request.words = words_from_arguments(scan.words);
  }
  if (auto error = check_parents(invocation)) return *error;
  if (request.preview) {
    invocation.action = Action::preview;
    if (auto error = check_preview(invocation)) return *error;
    return invocation;
  }
  if (scan.list) {
    invocation.action = Action::list;
    if (auto error = check_listing(invocation)) return *error;
    return invocation;
  }
  // Only a run that writes outputs gets here; listings, previews and packs have returned already
  // with checks of their own.
  if (request.quiet) {
    if (auto error = check_nothing_to_ask(invocation)) return *error;
  }
  return invocation;
}

}  // namespace velmext
