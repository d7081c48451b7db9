// The long options of the built tool: --help and --version wherever they
// stand among the options, "--" ending them, and command lines the tool does
// not take, which open and write nothing.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "archive_builder.hpp"
#include "case_name.hpp"
#include "process.hpp"
#include "temp_dir.hpp"
#include "transcript.hpp"

namespace velmext::testing {
namespace {

using velmext::testing::PrintTo;

// The GNU form: name and version, the copyright, the licence.
const std::string version_text = "velmext " VELMEXT_PROJECT_VERSION
                                 "\nCopyright (C) 2026 the velmext authors\n"
                                 "MIT License: free to use, change and pass on; there is NO WARRANTY.\n";

class Options : public ::testing::Test {
 protected:
  // The archive is there for every test, so a command line carried out by mistake would find
  // something to extract and leave a file that names_in shows.
  void SetUp() override { dir.write("talk", ArchiveBuilder(2).add_entry(1, "x").bytes()); }
  TempDir dir;
};

TEST_F(Options, HelpListsTheLongOptionsWithLineFeedsAlone) {
  const Outcome help = run_tool({"--help"}, dir.path());
  EXPECT_EQ(help.exit_status, 0);
  EXPECT_EQ(help.err, "");
  EXPECT_EQ(help.out.rfind(title + "\n\nUsage: velmext [OPTION]... [ARCHIVE] [/N]\n", 0), 0U) << help.out;
  EXPECT_EQ(help.out.find('\r'), std::string::npos);
  // Each option with its short form, its value and its help on the line.
  for (const char* option : {"\n  -l, --list            show ", "\n      --json            the listing ",
                             "\n  -d, --decode          write ", "\n  -o, --output-dir=DIR  write ",
                             "\n  -f, --format=N        the format ", "\n  -e, --entries=LIST    write ",
                             "\n  -q, --quiet           print ", "\n  -h, --help            print ",
                             "\n  -V, --version         print "}) {
    // The line feed that starts each text ties the option to the start of its line.
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  }
  // Every line fits 80 columns, but for the path of the sources' README,
  // which a build that is not installed names on a line of its own.
  const std::string_view sources_intro = "beside the sources:";
  bool path_line = false;
  std::size_t begin = 0;
  for (std::size_t end; (end = help.out.find('\n', begin)) != std::string::npos; begin = end + 1) {
    const std::string_view line = std::string_view(help.out).substr(begin, end - begin);
    if (!path_line) {
      // A limit of 79 leaves the last of the 80 columns free.
      EXPECT_LE(line.size(), 79U) << line;
    }
    // Set from the line just read, after its length was checked, so it exempts only the one line
    // that follows.
    path_line = line.ends_with(sources_intro);
  }
}

struct InformationalCase {
  const char* name;
  std::vector<std::string> args;
  bool help;  // else the version
};

class Informational : public Options, public ::testing::WithParamInterface<InformationalCase> {};

TEST_P(Informational, IsPrintedAndNothingElseIsDone) {
  // The expected text is what the option prints when it stands alone; its wording is held by the
  // tests for the help's lines and for the GNU form.
  const Outcome expected = run_tool({GetParam().help ? "--help" : "--version"}, dir.path());
  const Outcome run = run_tool(GetParam().args, dir.path());
  EXPECT_EQ(run.out, expected.out);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(names_in(dir.path()), std::set<std::string>{"talk"});
}

// --help is honoured even behind a word that is a usage error by itself: an unknown option alone
// ends with status 2, but with --help after it the help is printed with status 0. Of the two
// informational options --help wins, though --version stands first.
INSTANTIATE_TEST_SUITE_P(
    Lines, Informational,
    ::testing::Values(InformationalCase{"Version", {"--version"}, false},
                      InformationalCase{"LoneDashH", {"-h"}, true},
                      InformationalCase{"HelpBeforeTheWords", {"--help", "talk", "/1"}, true},
                      InformationalCase{"VersionBeforeTheWords", {"--version", "talk", "/1"}, false},
                      InformationalCase{"HelpAfterAnUnknownOption", {"--bogus", "--help"}, true},
                      InformationalCase{"HelpWinsOverVersion", {"--version", "--help", "talk"}, true}),
    CaseName{});

TEST_F(Options, VersionIsInTheGnuForm) { EXPECT_EQ(run_tool({"--version"}, dir.path()).out, version_text); }

struct UsageCase {
  const char* name;
  std::vector<std::string> args;
  // The part between the program's name and the hint line; the test adds both.
  std::string message;
};

class NotTaken : public Options, public ::testing::WithParamInterface<UsageCase> {};

TEST_P(NotTaken, IsAUsageErrorAndTouchesNothing) {
  // The input holds an archive name and a format as answers. A command line that fell through to
  // asking could then extract the archive, and the extra file would show.
  const Outcome run = run_tool(GetParam().args, dir.path(), "talk\n1\n");
  EXPECT_EQ(run.err, "velmext: " + GetParam().message + "\nTry 'velmext --help' for more information.\n");
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.exit_status, 2);
  EXPECT_EQ(names_in(dir.path()), std::set<std::string>{"talk"});
}

// An abbreviation is resolved before its value is refused, so --vers=1 is reported as --version;
// an unknown option is quoted as typed, value and all. Letter case counts. /4 is an option word
// and no archive name, and --list behind --output-dir is not swallowed as the directory, so both
// lines lack what they need. An empty directory counts as a missing one.
INSTANTIATE_TEST_SUITE_P(
    Lines, NotTaken,
    ::testing::Values(
        UsageCase{"Unknown", {"--x"}, "unknown option '--x'"},
        UsageCase{"UnknownBeforeWords", {"--x", "talk", "/1"}, "unknown option '--x'"},
        UsageCase{"UnknownWithAValue", {"--x=y", "talk"}, "unknown option '--x=y'"},
        UsageCase{"AbbreviatedWithAValue", {"--vers=1"}, "option '--version' takes no value"},
        UsageCase{"OtherLetterCase", {"--HELP"}, "unknown option '--HELP'"},
        UsageCase{"FlagWithAValue", {"--version=2"}, "option '--version' takes no value"},
        UsageCase{"ListWithoutAnArchive", {"--list"}, "option '--list' needs an archive name"},
        UsageCase{"ListWithOnlyAnOptionWord", {"--list", "/4"}, "option '--list' needs an archive name"},
        UsageCase{
            "ListWithAnUnusableOptionWord", {"--list", "talk", "/9"}, "option word '/9' is none of /1 to /7"},
        UsageCase{"ListWithAValue", {"--list=talk"}, "option '--list' takes no value"},
        UsageCase{"OutputDirWithoutItsValue", {"--output-dir"}, "option '--output-dir' needs a directory"},
        UsageCase{"OutputDirFollowedByAnOption",
                  {"--output-dir", "--list", "talk"},
                  "option '--output-dir' needs a directory"},
        UsageCase{
            "OutputDirEmpty", {"--output-dir=", "talk", "/1"}, "option '--output-dir' needs a directory"}),
    CaseName{});

TEST_F(Options, EndOfOptionsLeavesWordsThatLookLikeOptions) {
  dir.write("--help", ArchiveBuilder(2).add_entry(1, "x").bytes());
  // Without "--" these words would print the help, also with status 0, so the status alone proves
  // little: the summary and the written file show that the name was taken as an archive. Its
  // output is named in upper case.
  const Outcome run = run_tool({"--", "--help", "/1"}, dir.path());
  EXPECT_EQ(run.exit_status, 0) << run.out;
  EXPECT_TRUE(ends_with(run.out, summary(1, "--HELP")));
  EXPECT_TRUE(dir.exists("--HELP_1.wav"));
}

}  // namespace
}  // namespace velmext::testing
