#include "run/options.hpp"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <vector>

#include "case_name.hpp"

namespace velmext {
namespace {

using velmext::testing::PrintTo;

// One line for what the parser made of a command line.
std::string describe(const std::variant<Invocation, UsageError>& parsed) {
  if (const auto* error = std::get_if<UsageError>(&parsed)) return "error: " + error->message;
  const Invocation& invocation = std::get<Invocation>(parsed);
  switch (invocation.action) {
    case Action::help:
      return "help";
    case Action::version:
      return "version";
    case Action::pack: {
      const PackRequest& pack = *invocation.request.pack;
      std::string text = "pack [" + pack.archive + "]";
      for (const std::string& file : pack.files) text += " [" + file + "]";
      if (pack.like) text += " like [" + *pack.like + "]";
      for (const auto& replacement : pack.replace)
        text += " replace " + std::to_string(replacement.number) + "=[" + replacement.file + "]";
      if (pack.convert) text += " convert";
      if (pack.dry_run) text += " dry";
      if (invocation.request.format) text += std::string(" format ") + invocation.request.format->digit();
      return text;
    }
    case Action::list:
    case Action::preview:
    case Action::extract:
      break;
  }
  const RunRequest& request = invocation.request;
  const char* action = invocation.action == Action::list      ? "list ["
                       : invocation.action == Action::preview ? "preview ["
                                                              : "extract [";
  std::string text = action + request.words.archive_name + "] [" + request.words.option_word + "]";
  if (request.output_dir) text += " into [" + *request.output_dir + "]";
  if (request.sync) text += " synced";
  if (request.decode) text += " decode";
  if (request.quiet) text += " quiet";
  if (request.json) text += " json";
  if (request.format) text += std::string(" format ") + request.format->digit();
  if (request.suggested_format) text += " format auto";
  if (request.entries) {
    text += " entries";
    for (const EntrySelection::Range range : request.entries->ranges()) {
      text.append(" ").append(std::to_string(range.low)).append("-").append(std::to_string(range.high));
    }
  }
  if (request.preview_page) text += " page [" + *request.preview_page + "]";
  if (request.preview_max_mib) text += " max " + std::to_string(*request.preview_max_mib);
  for (const CommandWords& archive : invocation.archives) text += " archive [" + archive.archive_name + "]";
  return text;
}

struct ParseCase {
  const char* name;
  // The arguments behind the program's name; the first element is already a word or an option.
  std::vector<std::string_view> arguments;
  std::string_view expected;
};

class ParseCommandLine : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseCommandLine, GivesTheInvocation) {
  // Compares the whole line, so a flag that was set by mistake fails a case as surely as one that
  // is missing.
  EXPECT_EQ(describe(parse_command_line(GetParam().arguments)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ParseCommandLine,
    ::testing::Values(
        // Without a long option, the words alone.
        ParseCase{"Nothing", {}, "extract [] []"}, ParseCase{"Words", {"talk", "/3"}, "extract [TALK] [/3]"},
        ParseCase{"OptionWordFirst", {"/3", "talk"}, "extract [TALK] [/3]"},
        ParseCase{"DashAndDigitWordsAreWords", {"-5", "-3"}, "extract [-5] [-3]"},
        ParseCase{"LoneDashHIsHelp", {"-h"}, "help"}, ParseCase{"DashHWithAWordIsHelp", {"-h", "/1"}, "help"},
        // --help and --version.
        ParseCase{"Help", {"--help"}, "help"}, ParseCase{"Version", {"--version"}, "version"},
        ParseCase{"HelpBeforeWords", {"--help", "talk", "/1"}, "help"},
        ParseCase{"VersionBeforeWords", {"--version", "talk"}, "version"},
        ParseCase{"HelpWinsOverVersion", {"--version", "--help"}, "help"},
        ParseCase{"HelpWinsOverAnUnknownOption", {"--x", "--help"}, "help"},
        ParseCase{"VersionWinsOverAnUnknownOption", {"--version", "--x"}, "version"},
        ParseCase{"HelpBehindAWordIsHelp", {"talk", "--help"}, "help"},
        ParseCase{"HelpBehindTheEndOfOptionsIsAWord", {"--", "--help"}, "extract [--HELP] []"},
        // "--" ends the options.
        ParseCase{"EndOfOptions", {"--", "talk", "/3"}, "extract [TALK] [/3]"},
        ParseCase{"EndOfOptionsAlone", {"--"}, "extract [] []"},
        ParseCase{"SecondEndOfOptionsIsAWord", {"--", "--", "/3"}, "extract [--] [/3]"},
        // Options the tool does not take.
        ParseCase{"Unknown", {"--x"}, "error: unknown option '--x'"},
        ParseCase{"UnknownBeforeWords", {"--x", "talk", "/1"}, "error: unknown option '--x'"},
        ParseCase{"UnknownWithAValue", {"--x=1"}, "error: unknown option '--x=1'"},
        ParseCase{"FirstOfTwoUnknownIsReported", {"--a", "--b"}, "error: unknown option '--a'"},
        ParseCase{"LetterCaseCounts", {"--HELP"}, "error: unknown option '--HELP'"},
        ParseCase{"AbbreviationIsTaken", {"--hel"}, "help"},
        ParseCase{"ThreeDashes", {"---help"}, "error: unknown option '---help'"},
        ParseCase{"HelpTakesNoValue", {"--help=yes"}, "error: option '--help' takes no value"},
        ParseCase{"VersionTakesNoValue", {"--version="}, "error: option '--version' takes no value"},
        // --sync.
        ParseCase{"Sync", {"--sync", "talk", "/1"}, "extract [TALK] [/1] synced"},
        ParseCase{"SyncTakesNoValue", {"--sync=yes", "talk"}, "error: option '--sync' takes no value"},
        // --output-dir DIR and --output-dir=DIR.
        ParseCase{"OutputDir", {"--output-dir", "out", "talk", "/1"}, "extract [TALK] [/1] into [out]"},
        ParseCase{
            "OutputDirWithEquals", {"--output-dir=Out Dir", "talk"}, "extract [TALK] [] into [Out Dir]"},
        ParseCase{"OutputDirKeepsItsCase", {"--output-dir", "My/Wavs"}, "extract [] [] into [My/Wavs]"},
        ParseCase{"OutputDirMayBeginWithADash", {"--output-dir", "-o", "t"}, "extract [T] [] into [-o]"},
        ParseCase{
            "OutputDirValueMayBeginWithDashesWithEquals", {"--output-dir=--x"}, "extract [] [] into [--x]"},
        ParseCase{"LastOutputDirCounts", {"--output-dir=a", "--output-dir", "b"}, "extract [] [] into [b]"},
        ParseCase{
            "OutputDirMissingItsValue", {"--output-dir"}, "error: option '--output-dir' needs a directory"},
        ParseCase{
            "OutputDirEmpty", {"--output-dir=", "talk"}, "error: option '--output-dir' needs a directory"},
        ParseCase{"OutputDirEmptyArgument",
                  {"--output-dir", "", "talk"},
                  "error: option '--output-dir' needs a directory"},
        ParseCase{"OutputDirFollowedByAnOption",
                  {"--output-dir", "--", "talk"},
                  "error: option '--output-dir' needs a directory"},
        ParseCase{"OutputDirFollowedByHelp", {"--output-dir", "--help"}, "help"},
        ParseCase{"OutputDirBehindAWord", {"talk", "--output-dir", "out"}, "extract [TALK] [] into [out]"},
        ParseCase{"OutputDirAbbreviated", {"--output=out"}, "extract [] [] into [out]"},
        // --list takes its archive and option from the words alone.
        ParseCase{"List", {"--list", "talk"}, "list [TALK] []"},
        ParseCase{"ListWithAnOptionWord", {"--list", "talk", "-4"}, "list [TALK] [-4]"},
        ParseCase{"ListWithTheOptionWordFirst", {"--list", "/4", "/game/talk"}, "list [/GAME/TALK] [/4]"},
        ParseCase{"ListIntoADirectory", {"--output-dir=out", "--list", "talk"}, "list [TALK] [] into [out]"},
        ParseCase{"ListTwice", {"--list", "--list", "talk"}, "list [TALK] []"},
        ParseCase{"ListAndHelp", {"--list", "--help", "talk"}, "help"},
        ParseCase{"ListWithoutAnArchive", {"--list"}, "error: option '--list' needs an archive name"},
        ParseCase{
            "ListWithTheOptionWordAlone", {"--list", "/4"}, "error: option '--list' needs an archive name"},
        ParseCase{"ListWithAnUnusableOptionWord",
                  {"--list", "talk", "/9"},
                  "error: option word '/9' is none of /1 to /7"},
        ParseCase{"ListWithAThirdWordIsAnotherArchive",
                  {"--list", "talk", "/4", "x"},
                  "list [] [/4] archive [TALK] archive [X]"},
        ParseCase{"ListTakesNoValue", {"--list=talk"}, "error: option '--list' takes no value"},
        ParseCase{"UnknownBeforeList", {"--x", "--list", "talk"}, "error: unknown option '--x'"}),
    velmext::testing::CaseName{});

// --preview takes one archive as a listing does; its page's name only after
// "=", so that the next word stays the archive.
INSTANTIATE_TEST_SUITE_P(
    Preview, ParseCommandLine,
    ::testing::Values(
        ParseCase{"Preview", {"--preview", "talk"}, "preview [TALK] []"},
        ParseCase{"PreviewWithAnOptionWord", {"talk", "/3", "--preview"}, "preview [TALK] [/3]"},
        ParseCase{
            "PreviewNamesItsPage", {"--preview=Page.html", "talk"}, "preview [TALK] [] page [Page.html]"},
        ParseCase{
            "PreviewTakesTheNextWordAsTheArchive", {"--preview", "page.html"}, "preview [PAGE.HTML] []"},
        ParseCase{"PreviewWithItsLimit",
                  {"--preview-max=100", "--preview", "-o", "out", "talk"},
                  "preview [TALK] [] into [out] max 100"},
        ParseCase{"PreviewLimitAsTheNextArgument",
                  {"--preview", "--preview-max", "1", "t"},
                  "preview [T] [] max 1"},
        ParseCase{"PreviewWithFormat", {"--preview", "-f", "4", "talk"}, "preview [TALK] [] format 4"},
        ParseCase{"PreviewAbbreviated", {"--preview-m=7", "--preview", "t"}, "preview [T] [] max 7"},
        ParseCase{
            "PreviewWithoutAnArchive", {"--preview"}, "error: option '--preview' needs an archive name"},
        ParseCase{"PreviewWithFormatAndTwoArchives",
                  {"--preview", "-f4", "a", "b"},
                  "error: option '--preview' takes one archive name"},
        ParseCase{"PreviewWithAnUnusableOptionWord",
                  {"--preview", "talk", "/9"},
                  "error: option word '/9' is none of /1 to /7"},
        ParseCase{"PreviewPageEmpty",
                  {"--preview=", "talk"},
                  "error: option '--preview' needs a file name after '='"},
        ParseCase{"PreviewAndList",
                  {"--preview", "--list", "talk"},
                  "error: options '--preview' and '--list' do not go together"},
        ParseCase{"PreviewAndJson",
                  {"--json", "--preview", "talk"},
                  "error: options '--preview' and '--json' do not go together"},
        ParseCase{"PreviewLimitWithoutPreview",
                  {"--preview-max=10", "talk"},
                  "error: option '--preview-max' needs '--preview'"},
        ParseCase{"PreviewLimitZero",
                  {"--preview", "--preview-max=0", "t"},
                  "error: option '--preview-max' takes a number of MiB from 1 to 4096, not '0'"},
        ParseCase{"PreviewLimitTooLarge",
                  {"--preview", "--preview-max=4097", "t"},
                  "error: option '--preview-max' takes a number of MiB from 1 to 4096, not '4097'"},
        ParseCase{"PreviewLimitNotANumber",
                  {"--preview", "--preview-max=1e3", "t"},
                  "error: option '--preview-max' takes a number of MiB from 1 to 4096, not '1e3'"},
        ParseCase{"PreviewLimitMissing",
                  {"--preview", "t", "--preview-max"},
                  "error: option '--preview-max' needs a number of MiB"},
        // --preview came beside --pack: the cuts --pack had stay its own.
        ParseCase{"CutOfPackBesidePreview", {"--p", "new", "a"}, "pack [new] [a]"},
        ParseCase{"PreviewAndPack",
                  {"--preview", "--pack", "new", "a"},
                  "error: options '--preview' and '--pack' do not go together"},
        ParseCase{"PreviewIsAmbiguousCut",
                  {"--previ", "t"},
                  "error: option '--previ' is ambiguous; possibilities: '--preview' '--preview-max'"}),
    velmext::testing::CaseName{});

INSTANTIATE_TEST_SUITE_P(
    Grammar, ParseCommandLine,
    ::testing::Values(
        // Options anywhere: before, between and after the words.
        ParseCase{"OptionsAfterTheWords",
                  {"talk", "/1", "--decode", "--output-dir=o"},
                  "extract [TALK] [/1] into [o] decode"},
        ParseCase{"OptionBetweenTheWords", {"talk", "-q", "/1"}, "extract [TALK] [/1] quiet"},
        ParseCase{"ValueBehindTheWords", {"talk", "/1", "-o", "out"}, "extract [TALK] [/1] into [out]"},
        ParseCase{"ListBehindTheArchive", {"talk", "--list"}, "list [TALK] []"},
        // Short options, alone and bundled, values attached or next.
        ParseCase{"ShortList", {"-l", "talk"}, "list [TALK] []"},
        ParseCase{"Bundle", {"-qd", "talk", "/1"}, "extract [TALK] [/1] decode quiet"},
        ParseCase{"ValueAttached", {"-oout", "talk"}, "extract [TALK] [] into [out]"},
        ParseCase{"ValueNext", {"-o", "out", "talk"}, "extract [TALK] [] into [out]"},
        ParseCase{"BundleEndingInAValue", {"-qoout", "talk", "/1"}, "extract [TALK] [/1] into [out] quiet"},
        ParseCase{"BundleThenTheValue", {"-do", "out", "talk"}, "extract [TALK] [] into [out] decode"},
        ParseCase{"AttachedValueKeepsLetters", {"-oqd"}, "extract [] [] into [qd]"},
        ParseCase{"ValueNextMayBeginWithADash", {"-o", "-q", "t"}, "extract [T] [] into [-q]"},
        ParseCase{"ShortValueMissing", {"-o"}, "error: option '-o' needs a directory"},
        ParseCase{
            "ShortValueBeforeALongOption", {"-o", "--list", "t"}, "error: option '-o' needs a directory"},
        ParseCase{"ShortHelp", {"-h"}, "help"}, ParseCase{"ShortVersion", {"-V"}, "version"},
        ParseCase{"HelpInABundle", {"-qh", "talk"}, "help"},
        ParseCase{"UnknownShort", {"-x"}, "error: unknown option '-x'"},
        ParseCase{"SmallVIsUnknown", {"-v"}, "error: unknown option '-v'"},
        ParseCase{"UnknownInABundle", {"-qz", "talk", "/1"}, "error: unknown option '-z'"},
        ParseCase{"HelpWinsOverAnUnknownShort", {"-x", "-h"}, "help"},
        ParseCase{"FirstWrongOptionIsReported", {"-x", "--y"}, "error: unknown option '-x'"},
        // What stays a word.
        ParseCase{"DashDigitIsAWord", {"talk", "-5"}, "extract [TALK] [-5]"},
        ParseCase{"LoneDashIsAWord", {"-", "/1"}, "extract [-] [/1]"},
        ParseCase{"DashAndPunctuationIsAWord", {"-.q"}, "extract [-.Q] []"},
        ParseCase{"DashAndNonAsciiIsAWord", {"-\xc3\xa9"}, "extract [-\xc3\xa9] []"},
        ParseCase{"ShortBehindTheEndOfOptionsIsAWord", {"--", "-q", "/2"}, "extract [-Q] [/2]"},
        ParseCase{"OptionsBeforeTheEndOfOptionsCount", {"-q", "--", "-t", "/2"}, "extract [-T] [/2] quiet"},
        // Unambiguous beginnings of long options.
        ParseCase{"Prefix", {"--dec", "talk", "/1"}, "extract [TALK] [/1] decode"},
        ParseCase{"PrefixWithAValue", {"--out=x"}, "extract [] [] into [x]"},
        ParseCase{"PrefixWithTheValueNext", {"--form", "3", "talk"}, "extract [] [] format 3 archive [TALK]"},
        ParseCase{"PrefixOfASwitchWithAValue", {"--qu=1"}, "error: option '--quiet' takes no value"},
        ParseCase{
            "EmptyNameIsAmbiguous",
            {"--=x"},
            "error: option '--' is ambiguous; possibilities: '--list' '--json' '--decode' '--output-dir' '--no-clobber' '--name' "
            "'--format' '--entries' '--pack' '--replace' '--convert' '--sync' '--quiet' '--help' "
            "'--version'"},
        // --like came beside --list: the cuts --list had stay its own.
        ParseCase{"CutOfListBesideLike", {"--li", "talk"}, "list [TALK] []"},
        ParseCase{"ShortestCutOfLike", {"--pack", "new", "--lik", "old", "a"}, "pack [new] [a] like [old]"},
        // --format: every word an archive name.
        ParseCase{"Format", {"-f", "3", "a", "b"}, "extract [] [] format 3 archive [A] archive [B]"},
        ParseCase{"FormatWithASlash", {"--format=/7", "a"}, "extract [] [] format 7 archive [A]"},
        ParseCase{"FormatAttached", {"-f5", "a"}, "extract [] [] format 5 archive [A]"},
        ParseCase{"FormatMakesOptionWordsNames",
                  {"-f1", "/3", "talk"},
                  "extract [] [] format 1 archive [/3] archive [TALK]"},
        ParseCase{"FormatWithoutWords", {"-f1"}, "extract [] [] format 1"},
        ParseCase{"FormatSkipsEmptyWords", {"-f1", "", " a "}, "extract [] [] format 1 archive [A]"},
        ParseCase{"LastFormatCounts", {"-f1", "-f", "2", "a"}, "extract [] [] format 2 archive [A]"},
        ParseCase{"SuggestedFormat",
                  {"-f", "auto", "a", "/3"},
                  "extract [] [] format auto archive [A] archive [/3]"},
        ParseCase{"SuggestedFormatThenANumber",
                  {"--format=auto", "-f4", "a"},
                  "extract [] [] format 4 archive [A]"},
        ParseCase{
            "NumberThenSuggestedFormat", {"-f4", "-fauto", "a"}, "extract [] [] format auto archive [A]"},
        ParseCase{"SuggestedFormatIsSmallLetters",
                  {"-f", "AUTO"},
                  "error: option '-f' takes 1 to 7, /1 to /7 or auto, not 'AUTO'"},
        ParseCase{
            "QuietWithTheSuggestedFormat", {"-qfauto", "a"}, "extract [] [] quiet format auto archive [A]"},
        ParseCase{"QuietDecodeWithoutAFormatAsksTheRun", {"-qd", "a"}, "extract [A] [] decode quiet"},
        ParseCase{
            "FormatOutOfRange", {"-f", "8"}, "error: option '-f' takes 1 to 7, /1 to /7 or auto, not '8'"},
        ParseCase{
            "FormatZero", {"--format=0"}, "error: option '--format' takes 1 to 7, /1 to /7 or auto, not '0'"},
        ParseCase{"FormatTwoSlashes",
                  {"-f", "//1"},
                  "error: option '-f' takes 1 to 7, /1 to /7 or auto, not '//1'"},
        ParseCase{
            "FormatTooLong", {"-f", "12"}, "error: option '-f' takes 1 to 7, /1 to /7 or auto, not '12'"},
        ParseCase{"FormatMissing", {"-f"}, "error: option '-f' needs a format, 1 to 7 or /1 to /7"},
        ParseCase{
            "FormatEmpty", {"--format="}, "error: option '--format' needs a format, 1 to 7 or /1 to /7"},
        // --entries.
        ParseCase{"Entries", {"-e", "1,4-6", "talk", "/1"}, "extract [TALK] [/1] entries 1-1 4-6"},
        ParseCase{"EntriesAttached", {"-e3", "talk"}, "extract [TALK] [] entries 3-3"},
        ParseCase{"EntriesLong", {"--entries=2-2"}, "extract [] [] entries 2-2"},
        ParseCase{"EntriesZero",
                  {"-e", "0"},
                  "error: option '-e' takes numbers from 1 and ranges low-high, as in 1,4-6, not '0'"},
        ParseCase{
            "EntriesBackwards",
            {"--entries", "3-1"},
            "error: option '--entries' takes numbers from 1 and ranges low-high, as in 1,4-6, not '3-1'"},
        ParseCase{"EntriesMissing", {"-e"}, "error: option '-e' needs a list of entries"},
        // --quiet: nothing may be left to ask.
        ParseCase{"Quiet", {"-q", "talk", "/1"}, "extract [TALK] [/1] quiet"},
        ParseCase{"QuietWithAFormat",
                  {"-q", "-f2", "a", "b"},
                  "extract [] [] quiet format 2 archive [A] archive [B]"},
        ParseCase{"QuietFormatOverAnUnusableWord",
                  {"-q", "-f2", "a", "/9"},
                  "extract [] [] quiet format 2 archive [A] archive [/9]"},
        ParseCase{"QuietWithoutAnArchive", {"-q"}, "error: option '--quiet' needs an archive name"},
        ParseCase{"QuietWithOnlyAnOptionWord", {"-q", "/1"}, "error: option '--quiet' needs an archive name"},
        ParseCase{
            "QuietFormatWithoutAnArchive", {"-q", "-f2"}, "error: option '--quiet' needs an archive name"},
        ParseCase{"QuietWithoutAFormat",
                  {"-q", "talk"},
                  "error: option '--quiet' needs a format: /1 to /7 or --format N"},
        ParseCase{
            "QuietWithAnUnusableWord", {"-q", "talk", "/9"}, "error: option word '/9' is none of /1 to /7"},
        ParseCase{"QuietListing", {"-q", "-l", "talk"}, "list [TALK] [] quiet"},
        // --json is a listing.
        ParseCase{"Json", {"--json", "talk"}, "list [TALK] [] json"},
        ParseCase{"JsonWithoutAnArchive", {"--json"}, "error: option '--json' needs an archive name"},
        ParseCase{"JsonTakesNoValue", {"--json=1", "talk"}, "error: option '--json' takes no value"},
        // A listing with a format takes one archive name, as given.
        ParseCase{"ListWithAFormat", {"-l", "-f", "2", "talk"}, "list [TALK] [] format 2"},
        ParseCase{"ListWithAFormatKeepsANameAsGiven", {"-lf2", "/talk"}, "list [/TALK] [] format 2"},
        ParseCase{"ListWithAFormatAndTwoArchives",
                  {"-l", "-f2", "a", "b"},
                  "list [] [] format 2 archive [A] archive [B]"},
        // Without a format, a listing of several archives: every word a
        // name but one that looks like an option word.
        ParseCase{"ListTwoArchives", {"-l", "a", "b"}, "list [] [] archive [A] archive [B]"},
        ParseCase{"ListTwoWordsByTheWordRules", {"-l", "/3", "a"}, "list [A] [/3]"},
        ParseCase{"ListSeveralArchivesWithADashedOptionWord",
                  {"-l", "a", "b", "-3"},
                  "list [] [-3] archive [A] archive [B]"},
        ParseCase{"ListAnUnusableOptionWordByTheWordRules",
                  {"-l", "a", "/9"},
                  "error: option word '/9' is none of /1 to /7"},
        ParseCase{"ListSeveralArchivesWithAnOptionWord",
                  {"--json", "a", "/3", "dir/b", "c"},
                  "list [] [/3] json archive [A] archive [DIR/B] archive [C]"},
        ParseCase{"ListSeveralArchivesWithAnUnusableOptionWord",
                  {"-l", "a", "b", "/x"},
                  "error: option word '/X' is none of /1 to /7"},
        ParseCase{"ListSeveralArchivesWithTwoOptionWords",
                  {"-l", "a", "/1", "b", "/2"},
                  "error: a listing of several archives takes one option word"},
        ParseCase{"ListSeveralArchivesWithARootFile",
                  {"-l", "a", "b", "//talk"},
                  "list [] [] archive [A] archive [B] archive [//TALK]"},
        ParseCase{
            "ListWithAFormatAndNoArchive", {"-l", "-f2"}, "error: option '--list' needs an archive name"},
        ParseCase{"ListWithEntries", {"-l", "-e", "2", "talk"}, "list [TALK] [] entries 2-2"}),
    velmext::testing::CaseName{});

// A table of its own shows how a shortened long option is matched.
constexpr std::array<OptionSpec, 3> similar_options{{
    {OptionId::list, 'l', "listing", "", ""},
    {OptionId::json, 'j', "list", "", ""},
    {OptionId::decode, 'd', "lines", "", ""},
}};

struct MatchCase {
  const char* name;
  // The name without its two dashes and without a value.
  std::string_view typed;
  // The long name of the option found.
  std::string_view matched;  // empty: none
  // The names that fit equally well when the typed beginning is ambiguous, in table order. Empty
  // both for a match and for no match, so an unknown name is told apart by having neither a match
  // nor candidates.
  std::vector<std::string_view> candidates;
};

class LongOptionMatching : public ::testing::TestWithParam<MatchCase> {};

TEST_P(LongOptionMatching, TakesTheExactOrTheOnlyOption) {
  const LongOptionMatch match = match_long_option(similar_options, GetParam().typed);
  // The option is tested before use, since it is unset when nothing or more than one matched; an
  // empty view then stands for it and compares equal to an empty expectation.
  EXPECT_EQ(match.option ? match.option->long_name : std::string_view(), GetParam().matched);
  std::vector<std::string_view> candidates;
  // Compares the names and not the pointers, which keeps the expected list readable.
  for (const OptionSpec* candidate : match.candidates) candidates.push_back(candidate->long_name);
  EXPECT_EQ(candidates, GetParam().candidates);
}

// The table is built so that "list" is both a full name and the beginning of "listing". Typed in
// full it wins at once, although two options begin with it, and leaves no candidates. One letter
// less, "lis", fits both and is ambiguous; "lin" fits "lines" alone. The empty name begins all
// three. "listings" is longer than the name it resembles and matches nothing, as the typed text
// must be a beginning of the option and not the other way round.
INSTANTIATE_TEST_SUITE_P(
    Names, LongOptionMatching,
    ::testing::Values(MatchCase{"ExactOverALongerOne", "list", "list", {}},
                      MatchCase{"OnlyOneBeginsSo", "listi", "listing", {}},
                      MatchCase{"Another", "lin", "lines", {}},
                      MatchCase{"Ambiguous", "lis", "", {"listing", "list"}},
                      MatchCase{"AllBeginWithNothing", "", "", {"listing", "list", "lines"}},
                      MatchCase{"None", "x", "", {}}, MatchCase{"LongerThanAny", "listings", "", {}},
                      MatchCase{"LetterCaseCounts", "LIST", "", {}}),
    velmext::testing::CaseName{});

// A name given twice would leave one of the options out of reach.
TEST(OptionTable, NamesAreUniqueAndEveryOptionHasHelp) {
  // These collect the names seen so far, over the whole table; a clash is found at the second
  // option that uses the name.
  std::set<char> short_names;
  std::set<std::string_view> long_names;
  for (const OptionSpec& option : option_table()) {
    // The long name is added to the message, because the loop would otherwise not tell which
    // option failed.
    EXPECT_FALSE(option.help.empty()) << option.long_name;
    // The second member of insert's result is false when the name was already there. The check
    // does not stop the loop, so further clashes are reported in the same run.
    EXPECT_TRUE(long_names.insert(option.long_name).second) << option.long_name;
    // A NUL means that the option has no short name. Such options must be skipped, or the second
    // one would look like a duplicate of the first.
    if (option.short_name != '\0') {
      EXPECT_TRUE(short_names.insert(option.short_name).second) << option.short_name;
    }
  }
}

}  // namespace
}  // namespace velmext
