// The bash completion as bash runs it: the options it offers are exactly
// those of the tool's own --help, and each word gets what fits there
// (directories after --output-dir, the format words, file names).
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "case_name.hpp"
#include "process.hpp"
#include "temp_dir.hpp"

namespace velmext::testing {
namespace {

using velmext::testing::PrintTo;
using Words = std::set<std::string>;

// Bash with the completion loaded completes the last of `words` (split as
// bash splits a command line: "--opt=x" is "--opt", "=", "x") and prints
// what it offers, a line each.
Words completions(const std::vector<std::string>& words, const std::filesystem::path& directory) {
  // After `-c script`, the next word "bash" becomes `$0`, the completion script `$1` and the
  // command line the rest, so once `shift` has dropped the script, `$@` is exactly `words`.
  // COMP_CWORD is then the index of the last one: {"velmext", "--lis"} gives 1, and the function
  // receives "--lis" with "velmext" as the word before it. At least two words are needed, or there
  // is no word before the last.
  std::vector<std::string> command{
      "/bin/bash",
      "--norc",
      "--noprofile",
      "-c",
      "source \"$1\" || exit 3; shift\n"
      "COMP_WORDS=(\"$@\"); COMP_CWORD=$(($# - 1))\n"
      "COMP_LINE=\"$*\"; COMP_POINT=${#COMP_LINE}\n"
      "_velmext velmext \"${COMP_WORDS[COMP_CWORD]}\" \"${COMP_WORDS[COMP_CWORD - 1]}\"\n"
      "for w in \"${COMPREPLY[@]}\"; do printf '%s\\n' \"$w\"; done",
      "bash",
      VELMEXT_COMPLETION_SCRIPT};
  // Each word goes in as an argument of its own, so blanks are not split and an empty last word
  // still counts in `$#`.
  command.insert(command.end(), words.begin(), words.end());
  const Outcome run = run_program(command, directory);
  EXPECT_EQ(run.exit_status, 0) << run.err;
  // The exit status is that of the printing loop, so an error inside the completion function may
  // show only here.
  EXPECT_EQ(run.err, "");
  // A set forgets order and repeats. When nothing is offered the loop prints no line, and the
  // result is the empty set.
  Words offered;
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);) offered.insert(line);
  return offered;
}

// The option names in the tool's help: on each line that begins with a few
// blanks and a dash, the words before the description that begin with a
// dash, without what follows "=" ("--output-dir=DIR" names --output-dir).
Words options_in_help(const std::string& help) {
  // The lazy group ends at the first two blanks in a row, or at the line's end. "  -o,
  // --output-dir=DIR  Text" yields "-o, --output-dir=DIR", so dashes in the description are not
  // taken for options.
  static const std::regex option_line(R"(^ {1,8}(-\S.*?)(  |$))");
  // A name must follow the start, a blank or a comma, which keeps "-dir" inside "--output-dir"
  // from counting as one. It needs a letter after its dashes, so a bare "--" is no name.
  static const std::regex name(R"((^|[ ,])(--?[A-Za-z][A-Za-z0-9-]*))");
  Words names;
  std::istringstream lines(help);
  for (std::string line; std::getline(lines, line);) {
    std::smatch column;
    if (!std::regex_search(line, column, option_line)) continue;
    // A named copy, because the iterators below point into it and must not outlive it.
    const std::string text = column[1];
    for (auto it = std::sregex_iterator(text.begin(), text.end(), name); it != std::sregex_iterator(); ++it)
      names.insert((*it)[2]);
  }
  return names;
}

// Each word brings its own leading blank, so the result can follow a message's colon directly.
std::string shown(const Words& words) {
  std::string text;
  for (const std::string& word : words) text += " " + word;
  return text.empty() ? " (none)" : text;
}

// The directory's contents must agree with `files` and `directories` below, which list them by
// hand.
class Completion : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.write("talk", "x");
    dir.write("-x", "x");
    std::filesystem::create_directory(dir / "sub");
    std::filesystem::create_directory(dir / "with space");
  }
  TempDir dir;
};

TEST_F(Completion, OffersExactlyTheOptionsOfTheHelp) {
  const Outcome help = run_tool({"--help"}, dir.path());
  ASSERT_EQ(help.exit_status, 0) << help.err;
  const Words in_help = options_in_help(help.out);
  // With no names parsed, the check for missing options would pass without having compared
  // anything.
  ASSERT_TRUE(in_help.count("--help")) << "no options found in:\n" << help.out;
  const Words offered = completions({"velmext", "-"}, dir.path());

  // Both directions are collected, so a failure names the options that differ and the side they
  // are missing from.
  Words missing, extra;
  for (const std::string& option : in_help)
    if (!offered.count(option)) missing.insert(option);
  for (const std::string& option : offered)
    if (!in_help.count(option)) extra.insert(option);
  EXPECT_TRUE(missing.empty()) << "in --help but not completed (one line in completion/velmext.bash):"
                               << shown(missing);
  EXPECT_TRUE(extra.empty()) << "completed but not in --help:" << shown(extra);
}

const Words formats{"/1", "/2", "/3", "/4", "/5", "/6", "/7"};
// Directories count here too, as they are offered wherever a file name fits.
const Words files{"-x", "sub", "talk", "with space"};
const Words directories{"sub", "with space"};

Words both(const Words& a, const Words& b) {
  Words all = a;
  all.insert(b.begin(), b.end());
  return all;
}

// An empty `offered` demands that nothing at all is offered.
struct CompletionCase {
  const char* name;
  std::vector<std::string> words;  // the command line, its last word the one completed
  Words offered;
};

// WithParamInterface adds the parameter without a second ::testing::Test base, which TestWithParam
// would bring in beside Completion's.
class Offers : public Completion, public ::testing::WithParamInterface<CompletionCase> {};

// The sets must be equal, so a surplus word fails a case just as a missing one does.
TEST_P(Offers, WhatFitsTheWord) { EXPECT_EQ(completions(GetParam().words, dir.path()), GetParam().offered); }

// Cases with a cut option depend on the whole option list: a new option beginning with "--l" or
// "--d" changes what they must expect.
INSTANTIATE_TEST_SUITE_P(
    Words, Offers,
    ::testing::Values(
        CompletionCase{"LongOptionFromItsStart", {"velmext", "--lis"}, {"--list"}},
        CompletionCase{"LongOptionsFromTheirStart", {"velmext", "--l"}, {"--like", "--list"}},
        CompletionCase{"OptionsAmongOptions", {"velmext", "--list", "--d"}, {"--decode"}},
        CompletionCase{"OutputDirTakesADirectory", {"velmext", "--output-dir", ""}, directories},
        CompletionCase{"OutputDirAfterEquals", {"velmext", "--output-dir", "=", ""}, directories},
        CompletionCase{
            "OutputDirAfterEqualsFromItsStart", {"velmext", "--output-dir", "=", "w"}, {"with space"}},
        CompletionCase{"OutputDirWithADashedName", {"velmext", "--output-dir", "-"}, {}},
        CompletionCase{
            "OutputDirAndItsValueAsOneWord", {"velmext", "--output-dir=w"}, {"--output-dir=with space"}},
        CompletionCase{"FirstWordIsAFormatOrAFile", {"velmext", ""}, both(formats, files)},
        CompletionCase{"FormatWordAfterTheArchive", {"velmext", "talk", "/"}, formats},
        CompletionCase{"OneFormatWordFromItsStart", {"velmext", "talk", "/6"}, {"/6"}},
        CompletionCase{"OnlyFilesAfterTheFormatWord", {"velmext", "/4", ""}, files},
        CompletionCase{"ArchiveFromItsStart", {"velmext", "--list", "ta"}, {"talk"}},
        CompletionCase{
            "DirectoryArgumentIsNoArchive", {"velmext", "--output-dir", "sub", ""}, both(formats, files)},
        CompletionCase{"ArchiveAfterTheDirectoryArgument",
                       {"velmext", "--output-dir", "=", "sub", "talk", "/"},
                       formats},
        CompletionCase{"DashedFileAfterTheEndOfOptions", {"velmext", "--", "-"}, {"-x"}},
        CompletionCase{"ShortOutputDirTakesADirectory", {"velmext", "-o", ""}, directories},
        CompletionCase{"BundleEndingInOutputDir", {"velmext", "talk", "-qo", ""}, directories},
        CompletionCase{"FormatTakesItsNumber",
                       {"velmext", "-f", ""},
                       both(formats, {"1", "2", "3", "4", "5", "6", "7", "auto"})},
        CompletionCase{"FormatAfterEquals", {"velmext", "--format", "=", "/"}, formats},
        CompletionCase{"SuggestedFormat", {"velmext", "-f", "a"}, {"auto"}},
        CompletionCase{"EntryListIsNotOffered", {"velmext", "-e", ""}, {}},
        CompletionCase{"ArchiveAfterAnEntryList", {"velmext", "--entries", "2", "ta"}, {"talk"}},
        CompletionCase{"CutEntriesTakesItsList", {"velmext", "--e", ""}, {}},
        CompletionCase{"CutOutputDirTakesADirectory", {"velmext", "--out", ""}, directories}),
    CaseName{});

}  // namespace
}  // namespace velmext::testing
