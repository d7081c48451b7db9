#include "run/options.hpp"

#include <gtest/gtest.h>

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
    case Action::list:
    case Action::extract:
      break;
  }
  const RunRequest& request = invocation.request;
  std::string text = (invocation.action == Action::list ? "list [" : "extract [") +
                     request.words.archive_name + "] [" + request.words.option_word + "]";
  if (request.output_dir) text += " into [" + *request.output_dir + "]";
  if (request.sync) text += " synced";
  return text;
}

struct ParseCase {
  const char* name;
  std::vector<std::string_view> arguments;
  std::string_view expected;
};

class ParseCommandLine : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseCommandLine, GivesTheInvocation) {
  EXPECT_EQ(describe(parse_command_line(GetParam().arguments)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ParseCommandLine,
    ::testing::Values(
        // Without a long option, the words alone.
        ParseCase{"Nothing", {}, "extract [] []"}, ParseCase{"Words", {"talk", "/3"}, "extract [TALK] [/3]"},
        ParseCase{"OptionWordFirst", {"/3", "talk"}, "extract [TALK] [/3]"},
        ParseCase{"SingleDashWordsAreWords", {"-x", "-3"}, "extract [-X] [-3]"},
        ParseCase{"LoneDashHIsHelp", {"-h"}, "help"},
        ParseCase{"DashHWithAWordIsAWord", {"-h", "/1"}, "extract [-H] [/1]"},
        // --help and --version.
        ParseCase{"Help", {"--help"}, "help"}, ParseCase{"Version", {"--version"}, "version"},
        ParseCase{"HelpBeforeWords", {"--help", "talk", "/1"}, "help"},
        ParseCase{"VersionBeforeWords", {"--version", "talk"}, "version"},
        ParseCase{"HelpWinsOverVersion", {"--version", "--help"}, "help"},
        ParseCase{"HelpWinsOverAnUnknownOption", {"--x", "--help"}, "help"},
        ParseCase{"VersionWinsOverAnUnknownOption", {"--version", "--x"}, "version"},
        ParseCase{"HelpBehindAWordIsAWord", {"talk", "--help"}, "extract [TALK] [--HELP]"},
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
        ParseCase{"NoAbbreviations", {"--hel"}, "error: unknown option '--hel'"},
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
        ParseCase{"OutputDirBehindAWordIsAWord",
                  {"talk", "--output-dir", "out"},
                  "extract [TALK] [--OUTPUT-DIROUT]"},
        ParseCase{"OutputDirAbbreviated", {"--output=out"}, "error: unknown option '--output=out'"},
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
        ParseCase{"ListWithAGluedThirdWord",
                  {"--list", "talk", "/4", "x"},
                  "error: option word '/4X' is none of /1 to /7"},
        ParseCase{"ListTakesNoValue", {"--list=talk"}, "error: option '--list' takes no value"},
        ParseCase{"UnknownBeforeList", {"--x", "--list", "talk"}, "error: unknown option '--x'"}),
    velmext::testing::CaseName{});

}  // namespace
}  // namespace velmext
