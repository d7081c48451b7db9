// The command line's options, one table from which both the parser and
// --help come, and what the command line asks the tool to do.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "archive/output_name.hpp"
#include "run/dos_words.hpp"
#include "run/entry_selection.hpp"
#include "wave/sample_format.hpp"

namespace velmext {

enum class Action { extract, list, pack, preview, help, version };

// --pack: the archive to write and what goes into it.
struct PackRequest {
  std::string archive;              // NEW
  std::vector<std::string> files;   // one entry each, in order; "-" keeps OLD's entry of that number
  std::optional<std::string> like;  // --like OLD: its header and record bytes kept
  struct Replacement {
    std::uint32_t number;  // from 1
    std::string file;
  };
  std::vector<Replacement> replace;  // --replace N=FILE: every other entry is OLD's
  bool convert = false;              // --convert: WAVs of other formats converted into the target's
  bool dry_run = false;              // --list or --json: the archive shown, nothing written
};

// What a run over an archive is given: the words, where outputs go, and
// what the options ask of it.
struct RunRequest {
  CommandWords words;
  std::optional<std::string> output_dir;  // --output-dir: outputs go there, not next to the archive
  bool parents = false;                   // --parents: below --output-dir, the archive's directory part
  bool no_clobber = false;                // --no-clobber: outputs that are there already are kept
  std::optional<OutputNameTemplate> name_template;  // --name: the outputs' names, else {archive}_{n}
  bool decode = false;  // --decode: Creative Voice File entries as the sound they hold
  bool sync = false;    // --sync: each output on the disk before it takes its name
  bool quiet = false;   // --quiet: nothing on standard output, nothing asked; every failure on standard error
  bool json = false;    // --json: the listing as one JSON document
  std::optional<OptionCode> format;         // --format: the run's format, over any option word
  bool suggested_format = false;            // --format auto: each archive in the format its suggestion names
  std::optional<EntrySelection> entries;    // --entries: only these entries are written or listed
  std::optional<PackRequest> pack;          // --pack: an archive written from files; --list shows it instead
  bool preview = false;                     // --preview: a page to see and hear the entries, no WAV
  std::optional<std::string> preview_page;  // --preview=FILE: the page's name, else the outputs' plus .html
  std::optional<std::uint32_t> preview_max_mib;  // --preview-max: the most the page may hold
};

// Whether --format was given, a number or auto: every word is then an archive.
inline bool format_given(const RunRequest& request) { return request.format || request.suggested_format; }

struct Invocation {
  Action action = Action::extract;
  RunRequest request;
  // With --format every word is an archive name: the archives a run goes
  // through in turn. A listing of several archives has them here too, each
  // with the listing's option word; one archive to list is request.words
  // alone. Empty otherwise, and when no word was given.
  std::vector<CommandWords> archives;
};

// What a quiet run without a format is refused with (also once the run has
// found that the archive's entries do not all decode).
inline constexpr std::string_view quiet_needs_format =
    "option '--quiet' needs a format: /1 to /7 or --format N";

// What --parents refuses an archive name with a ".." part with, also when
// the name is typed at the prompt.
std::string parents_refuse(std::string_view archive_name);

// A command line the tool does not take; the text to print behind "velmext: ".
struct UsageError {
  std::string message;
};

enum class OptionId {
  list,
  json,
  decode,
  output_dir,
  parents,
  no_clobber,
  name,
  format,
  entries,
  pack,
  like,
  replace,
  convert,
  sync,
  quiet,
  preview,
  preview_max,
  help,
  version
};

// One option: its names, the value it takes, and its lines in --help.
struct OptionSpec {
  OptionId id;
  char short_name;              // '\0' when there is only the long name
  std::string_view long_name;   // without the leading "--"
  std::string_view value_name;  // empty for an option without a value
  std::string_view help;        // lines separated by '\n'
  // The fewest letters the long name may be cut to: an option added beside
  // one that shares its first letters leaves the older one's cuts to it.
  std::size_t shortest_cut = 0;
  bool value_optional = false;  // the value, if any, only as "--name=VALUE"
};

// Every option the tool takes, in the order --help shows them.
std::span<const OptionSpec> option_table();

// The option a long name (without "--") names in `table`: the one of that
// exact name, else the only one whose name begins with it (cut to no fewer
// letters than its shortest_cut). Nothing when no
// option or more than one does; `candidates` then holds those that begin
// with it.
struct LongOptionMatch {
  const OptionSpec* option = nullptr;
  std::vector<const OptionSpec*> candidates;
};
LongOptionMatch match_long_option(std::span<const OptionSpec> table, std::string_view name);

// Options and words may come in any order. An argument that begins with
// "--" is a long option, named in full or by an unambiguous beginning, its
// value given as "--name=VALUE" or as the next argument. One that begins
// with "-" and a letter holds short options, bundled ("-qd"), the last of
// them perhaps taking a value, the rest of the argument ("-oDIR") or the
// next argument ("-o DIR"). A value in the next argument must not begin
// with "--". "--" ends the options; every argument behind it is a word, as
// is every other argument ("-5", "/3", "-"). The words, in order, follow
// the word rules; with --format each word is an archive name instead.
// --help, then --version, win wherever they stand, even over an option
// that is wrong; otherwise the first wrong option is the error.
std::variant<Invocation, UsageError> parse_command_line(std::span<const std::string_view> arguments);

}  // namespace velmext
