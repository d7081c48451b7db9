// The tool as scripts use it: options anywhere on the command line, quiet
// runs that ask nothing, several archives in one run, chosen entries, and
// the exit status of a run that the user stopped.
#include <gtest/gtest.h>
#include <signal.h>

#include <set>
#include <string>
#include <vector>

#include "archive_builder.hpp"
#include "case_name.hpp"
#include "process.hpp"
#include "temp_dir.hpp"
#include "tool_under_test.hpp"
#include "transcript.hpp"

namespace velmext::testing {
namespace {

using velmext::testing::PrintTo;

// The payload lengths matter further down: "second" has 6 bytes, so its output is 44 + 6 = 50
// bytes, the total that the listing test expects, and "third" has 5, the data size in the header
// checked for TALK_3.wav.
const std::string three_entries =
    ArchiveBuilder(4).add_entry(1, "first").add_entry(2, "second").add_entry(3, "third").bytes();

// Takes the bare message and adds the program name in front and the hint line behind. The result
// is compared with the whole of standard error, so any further output there fails the test.
std::string usage_error(std::string_view message) {
  return "velmext: " + std::string(message) + "\nTry 'velmext --help' for more information.\n";
}

// --- Options before, between and after the words --------------------------------

struct CommandLineCase {
  const char* name;
  std::vector<std::string> args;
  std::set<std::string> written;  // outputs, as paths below the directory
  int option;                     // the format in their headers
  bool quiet;                     // nothing on standard output
};

// Holds no state: each test body makes its own TempDir, so one case's outputs cannot show up in
// another's.
class CommandLine : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLine, WritesWhatItNames) {
  TempDir dir;
  dir.write("talk", three_entries);
  // An archive whose name looks like an option, for the EndOfOptions case. It lies there in the
  // other cases too, where it changes nothing, as only .wav files are collected below.
  dir.write("-q", three_entries);
  const CommandLineCase& c = GetParam();
  const Outcome run = run_tool(c.args, dir.path());
  report_wine_silent_end(run.out, run.err, run.exit_status);
  EXPECT_EQ(run.exit_status, 0) << run.out << run.err;
  EXPECT_EQ(run.err, "");
  // Checks both ways: a quiet run must print nothing, and a run that is not quiet must print
  // something.
  EXPECT_EQ(run.out.empty(), c.quiet) << run.out;
  std::set<std::string> written;
  // Searches subdirectories too, because some cases write to out/. The names are made relative and
  // use forward slashes on every system, so they can be compared with literals such as
  // "out/TALK_1.wav".
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path())) {
    const std::string name = std::filesystem::relative(entry.path(), dir.path()).generic_string();
    if (entry.is_regular_file() && name.ends_with(".wav")) written.insert(name);
  }
  EXPECT_EQ(written, c.written);
  for (const std::string& name : written) {
    const std::string bytes = read_file(dir / name);
    // The size in the header is checked against the file's real length: a file of 50 bytes must
    // announce 50 - 44 = 6 bytes of data.
    EXPECT_EQ(bytes.substr(0, 44),
              expected_header_for_option(c.option, static_cast<std::uint32_t>(bytes.size() - 44)))
        << name;
  }
}

// An archive named on the command line as "talk" gives outputs named in upper case. One typed at
// the prompt keeps its case, as the terminal tests show with talk_1.wav.
const std::set<std::string> talk_in_out{"out/TALK_1.wav", "out/TALK_2.wav", "out/TALK_3.wav"};
const std::set<std::string> talk{"TALK_1.wav", "TALK_2.wav", "TALK_3.wav"};

// "-qoout" is -q followed by -o with the rest of the word, "out", as its value. "--qui" and
// "--out" work because each begins just one long option. "-5" is read like the option word "/5".
// After "--" the second "-q" is an archive name, so its outputs start with "-Q". With "-f 7" no
// option word is needed.
INSTANTIATE_TEST_SUITE_P(
    Lines, CommandLine,
    ::testing::Values(
        CommandLineCase{"OptionBeforeTheWords", {"-o", "out", "talk", "/1"}, talk_in_out, 1, false},
        CommandLineCase{
            "OptionBetweenTheWords", {"talk", "--output-dir", "out", "/2"}, talk_in_out, 2, false},
        CommandLineCase{"OptionAfterTheWords", {"talk", "/3", "--output-dir=out"}, talk_in_out, 3, false},
        CommandLineCase{"Bundle", {"-qoout", "talk", "/4"}, talk_in_out, 4, true},
        CommandLineCase{"BundleAfterTheWords", {"talk", "/4", "-qd"}, talk, 4, true},
        CommandLineCase{"Prefixes", {"--qui", "--out", "out", "talk", "/5"}, talk_in_out, 5, true},
        CommandLineCase{"DashAndDigitIsTheOptionWord", {"talk", "-5"}, talk, 5, false},
        CommandLineCase{
            "EndOfOptions", {"-q", "--", "-q", "/6"}, {"-Q_1.wav", "-Q_2.wav", "-Q_3.wav"}, 6, true},
        CommandLineCase{"FormatOverTheOptionWordPrompt", {"talk", "-f", "7"}, talk, 7, false},
        CommandLineCase{"EntriesBetweenTheWords", {"talk", "-e", "2", "/1"}, {"TALK_2.wav"}, 1, false}),
    CaseName{});

// Usage errors name what they refuse, write nothing and ask nothing: the
// answers piped in stay unread.
struct RefusedCase {
  const char* name;
  std::vector<std::string> args;
  // Only the part that usage_error() wraps, without program name or hint.
  std::string message;
};

class NotTakenFromScripts : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(NotTakenFromScripts, IsAUsageError) {
  TempDir dir;
  dir.write("talk", three_entries);
  // The input would answer both prompts, archive and format. A tool that asked instead of refusing
  // would therefore run on to the end, and its prompts and outputs would fail the checks below.
  const Outcome run = run_tool(GetParam().args, dir.path(), "talk\n1\n");
  report_wine_silent_end(run.out, run.err, run.exit_status);
  EXPECT_EQ(run.err, usage_error(GetParam().message));
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.exit_status, 2);
  // An exact comparison, so neither an output nor a new directory may appear beside the archive.
  EXPECT_EQ(names_in(dir.path()), std::set<std::string>{"talk"});
}

// Messages about a bad value quote the option as it was typed, "-f" or "--entries", while the two
// about missing words say "--quiet" even for "-q". In a bundle only the unknown letter is named:
// "-qx" gives '-x'. "--=1" has an empty name before the "=", which is a prefix of each long
// option, so the message lists them all; adding, renaming or reordering long options changes this
// expected text.
INSTANTIATE_TEST_SUITE_P(
    Lines, NotTakenFromScripts,
    ::testing::Values(
        RefusedCase{"UnknownShortBehindTheWords", {"talk", "/1", "-z"}, "unknown option '-z'"},
        RefusedCase{"UnknownInABundle", {"-qx", "talk", "/1"}, "unknown option '-x'"},
        RefusedCase{"QuietWithoutAnArchive", {"-q", "/1"}, "option '--quiet' needs an archive name"},
        RefusedCase{
            "QuietWithoutAFormat", {"talk", "-q"}, "option '--quiet' needs a format: /1 to /7 or --format N"},
        RefusedCase{
            "QuietWithAnUnusableOptionWord", {"-q", "talk", "/8"}, "option word '/8' is none of /1 to /7"},
        RefusedCase{"BadFormat", {"-f", "9", "talk"}, "option '-f' takes 1 to 7, /1 to /7 or auto, not '9'"},
        RefusedCase{"MalformedEntries",
                    {"talk", "/1", "--entries=3-1"},
                    "option '--entries' takes numbers from 1 and ranges low-high, as in 1,4-6, not '3-1'"},
        RefusedCase{"ZeroEntry",
                    {"-e0", "talk", "/1"},
                    "option '-e' takes numbers from 1 and ranges low-high, as in 1,4-6, not '0'"},
        RefusedCase{"Ambiguous",
                    {"--=1", "talk"},
                    "option '--' is ambiguous; possibilities: '--list' '--json' '--decode' '--output-dir' '--no-clobber' '--name' "
                    "'--format' '--entries' '--pack' '--replace' '--convert' '--sync' '--quiet' '--help' "
                    "'--version'"}),
    CaseName{});

// --- Quiet runs -----------------------------------------------------------------

TEST(Quiet, WritesTheSameFilesAndNothingOnStandardOutput) {
  // Two directories, so that each run starts without the other's outputs and both sets can be
  // compared afterwards.
  TempDir loud;
  TempDir quiet;
  loud.write("talk", three_entries);
  quiet.write("talk", three_entries);
  const Outcome shown = run_tool({"talk", "/6", "--decode"}, loud.path());
  const Outcome silent = run_tool({"--quiet", "talk", "/6", "--decode"}, quiet.path());
  report_wine_silent_end(silent.out, silent.err, silent.exit_status);
  EXPECT_EQ(shown.exit_status, 0);
  EXPECT_EQ(silent.exit_status, 0);
  EXPECT_EQ(silent.out, "");
  EXPECT_EQ(silent.err, "");
  EXPECT_EQ(names_in(quiet.path()), names_in(loud.path()));
  for (const char* name : {"TALK_1.wav", "TALK_2.wav", "TALK_3.wav"})
    EXPECT_EQ(quiet.read(name), loud.read(name));
}

struct QuietEndCase {
  const char* name;
  std::vector<std::string> args;
  // 1 when the archive or a chosen entry does not exist, 255 when an output cannot be written.
  int status;
};

class QuietEnd : public ::testing::TestWithParam<QuietEndCase> {};

TEST_P(QuietEnd, SaysNothingOnStandardOutputAndKeepsTheStatus) {
  TempDir dir;
  dir.write("talk", three_entries);
  std::filesystem::create_directory(dir / "TALK_2.wav");  // no file can take its place
  const Outcome run = run_tool(GetParam().args, dir.path());
  report_wine_silent_end(run.out, run.err, run.exit_status);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.exit_status, GetParam().status);
}

// The directory standing at TALK_2.wav is there in all three cases but only matters to
// OutputFails. The other two end before writing: one finds no archive, the other asks for entry 4
// of three.
INSTANTIATE_TEST_SUITE_P(Runs, QuietEnd,
                         ::testing::Values(QuietEndCase{"ArchiveNotFound", {"-q", "nosuch", "/1"}, 1},
                                           QuietEndCase{"OutputFails", {"-q", "talk", "/1"}, 255},
                                           QuietEndCase{"NoSuchEntry", {"-q", "-e", "4", "talk", "/1"}, 1}),
                         CaseName{});

TEST(Quiet, ListingIsPrintedAsWithoutIt) {
  TempDir dir;
  dir.write("talk", three_entries);
  // The same listing without -q is the reference. A listing is what the user asked for, so -q must
  // not silence it.
  const Outcome listed = run_tool({"--list", "talk", "/1"}, dir.path());
  const Outcome quiet = run_tool({"-ql", "talk", "/1"}, dir.path());
  report_wine_silent_end(quiet.out, quiet.err, quiet.exit_status);
  EXPECT_EQ(quiet.exit_status, 0);
  // Without this check, two empty listings would pass as equal.
  EXPECT_NE(listed.out, "");
  EXPECT_EQ(quiet.out, listed.out);
}

TEST(Quiet, AtATerminalShowsNothingAndWaitsForNoKey) {
  VELMEXT_SKIP_ON_WINDOWS("Wine's console host draws on the terminal whatever the tool writes");
  TempDir dir;
  dir.write("talk", three_entries);
  std::filesystem::create_directory(dir / "TALK_2.wav");
  PtySession tool({"-q", "talk", "/1"}, dir.path());
  // Without a key pressed the run ends on its own, after its failure, of
  // which only the diagnostic line on standard error tells.
  EXPECT_EQ(tool.wait_exit(), 255);
  // Searching backwards from position 0 can only match at the very start, so this tests that the
  // output begins with the program name. It also rules out empty output, for which the next check
  // would hold as well.
  EXPECT_EQ(tool.output().rfind("velmext: ", 0), 0U) << tool.output();
  // The first line feed is the last character, so the terminal shows exactly one line.
  EXPECT_EQ(tool.output().find('\n'), tool.output().size() - 1) << tool.output();
  EXPECT_EQ(tool.output().find("Hit any key"), std::string::npos);
  EXPECT_TRUE(tool.terminal_restored());
  // Entry 1 is written before entry 2 fails on the directory in its place, and it stays.
  EXPECT_TRUE(dir.exists("TALK_1.wav"));
}

// --- Several archives -----------------------------------------------------------

TEST(SeveralArchives, EachIsWrittenAsInARunOfItsOwn) {
  TempDir together;
  TempDir apart;
  // Two entries against three in the first archive, so a summary that carried on counting or mixed
  // up the archives would show.
  const std::string other = ArchiveBuilder(3).add_entry(1, "one").add_entry(2, "two").bytes();
  // Goes over pointers so that the two directories themselves are filled.
  for (const TempDir* dir : {&together, &apart}) {
    dir->write("a.dat", three_entries);
    dir->write("b.dat", other);
  }
  // With -f giving the format for the whole run, no option word is needed and both words are
  // archive names.
  const Outcome run = run_tool({"-f", "3", "-o", "out", "a.dat", "b.dat"}, together.path());
  report_wine_silent_end(run.out, run.err, run.exit_status);
  EXPECT_EQ(run.exit_status, 0) << run.out;
  // One banner, then each archive as a run of its own shows it (with the
  // system's own separator in front of the output names).
  const std::string out = tool_is_windows() ? "Writing out\\" : "Writing out/";
  EXPECT_EQ(run.out, banner + extracting("A.DAT") +
                         lines({out + "A.DAT_1.wav...", out + "A.DAT_2.wav...", out + "A.DAT_3.wav..."}) +
                         summary(3, "A.DAT") + extracting("B.DAT") +
                         lines({out + "B.DAT_1.wav...", out + "B.DAT_2.wav..."}) + summary(2, "B.DAT"));
  // Both single runs write into the same out directory, so it ends up with the five files that the
  // joint run should have made.
  EXPECT_EQ(run_tool({"-o", "out", "a.dat", "/3"}, apart.path()).exit_status, 0);
  EXPECT_EQ(run_tool({"-o", "out", "b.dat", "/3"}, apart.path()).exit_status, 0);
  // Compares the names first: the loop below goes over the files of the separate runs only and
  // would not notice an extra one in the joint run.
  EXPECT_EQ(names_in(together / "out"), names_in(apart / "out"));
  for (const std::string& name : names_in(apart / "out")) {
    EXPECT_EQ(read_file(together / "out" / name), read_file(apart / "out" / name)) << name;
  }
}

struct SeveralCase {
  const char* name;
  // Words put behind "-f1" as they stand, so a case can also slip in options, as NoSuchEntryInOne
  // does with "-e 3".
  std::vector<std::string> archives;
  int status;
  std::set<std::string> files;  // in the directory after the run
};

class OneFailing : public ::testing::TestWithParam<SeveralCase> {};

TEST_P(OneFailing, TheNextIsStillDoneAndTheStatusIsTheHighest) {
  TempDir dir;
  dir.write("a", three_entries);
  dir.write("c", three_entries);
  // Has a single entry, so asking for entry 3 fails here but works for "a".
  dir.write("d", ArchiveBuilder(2).add_entry(1, "d").bytes());
  std::filesystem::create_directory(dir / "C_2.wav");  // the second output of c cannot be written
  std::vector<std::string> args{"-f1"};
  args.insert(args.end(), GetParam().archives.begin(), GetParam().archives.end());
  // The input is empty, so the run cannot get an answer to any question.
  const Outcome run = run_tool(args, dir.path(), "");
  report_wine_silent_end(run.out, run.err, run.exit_status);
  EXPECT_EQ(run.exit_status, GetParam().status) << run.out;
  EXPECT_EQ(names_in(dir.path()), GetParam().files);
  EXPECT_EQ(run.out.find("Hit any key"), std::string::npos);
}

// What is there before the run. C_2.wav is the directory made by the test, and it counts because
// the comparison covers every name.
const std::set<std::string> inputs{"a", "c", "d", "C_2.wav"};
// Adds the outputs a case expects to a copy of the inputs, which stay unchanged for the next case.
std::set<std::string> with(std::initializer_list<const char*> outputs) {
  std::set<std::string> files = inputs;
  files.insert(outputs.begin(), outputs.end());
  return files;
}

// The status is the highest of the run, not the last: in FailureBeforeNotFound, 255 is followed by
// 1 and 255 remains. In FailureBetween, c stops at its second output, so C_1.wav exists and
// C_3.wav does not, yet d is still extracted. In NoSuchEntryInOne, d lacks entry 3 and gives
// status 1, while a still yields A_3.wav.
INSTANTIATE_TEST_SUITE_P(
    Runs, OneFailing,
    ::testing::Values(SeveralCase{"NotFoundBetween",
                                  {"a", "nosuch", "d"},
                                  1,
                                  with({"A_1.wav", "A_2.wav", "A_3.wav", "D_1.wav"})},
                      SeveralCase{"FailureBetween",
                                  {"a", "c", "d"},
                                  255,
                                  with({"A_1.wav", "A_2.wav", "A_3.wav", "C_1.wav", "D_1.wav"})},
                      SeveralCase{"FailureBeforeNotFound", {"c", "nosuch"}, 255, with({"C_1.wav"})},
                      SeveralCase{"NotFoundLast", {"d", "nosuch"}, 1, with({"D_1.wav"})},
                      SeveralCase{"NoSuchEntryInOne", {"-e", "3", "d", "a"}, 1, with({"A_3.wav"})}),
    CaseName{});

// --- Chosen entries -------------------------------------------------------------

TEST(Entries, OnlyTheChosenAreWrittenAndCounted) {
  TempDir dir;
  dir.write("talk", three_entries);
  const Outcome run = run_tool({"talk", "/1", "--entries", "1,3"}, dir.path());
  EXPECT_EQ(run.exit_status, 0);
  // The summary counts the 2 files written, not the 3 entries in the archive.
  EXPECT_EQ(run.out, banner + extracting("TALK") + lines({"Writing TALK_1.wav...", "Writing TALK_3.wav..."}) +
                         summary(2, "TALK"));
  // Outputs keep the number of their entry: the second file written is TALK_3.wav, not TALK_2.wav.
  EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{"talk", "TALK_1.wav", "TALK_3.wav"}));
  // Format 1 is 8 bit mono at 11025 hz, and the 5 bytes of "third" follow the header unchanged.
  EXPECT_EQ(dir.read("TALK_3.wav"), expected_header(1, 11025, 8, 5) + "third");
}

struct MissingEntryCase {
  const char* name;
  std::vector<std::string> args;
  std::string archive;  // its bytes
  std::string message;
};

class MissingEntry : public ::testing::TestWithParam<MissingEntryCase> {};

TEST_P(MissingEntry, IsNamedAndNothingIsWritten) {
  TempDir dir;
  dir.write("talk", GetParam().archive);
  // The input would answer the format prompt, which RangeReachingAbove could otherwise reach, as
  // it gives no format. The entries must be checked before that question.
  const Outcome run = run_tool(GetParam().args, dir.path(), "1\n");
  report_wine_silent_end(run.out, run.err, run.exit_status);
  EXPECT_EQ(run.exit_status, 1);
  // The archive as it is on disk.
  EXPECT_EQ(run.err, "velmext: talk: " + GetParam().message + "\n");
  EXPECT_EQ(run.out.find("Writing"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find(option_prompt), std::string::npos) << "asked for a format first";
  EXPECT_EQ(names_in(dir.path()), std::set<std::string>{"talk"});
}

// The message names the first chosen entry that is missing: "2-9" on three entries gives 4, since
// 2 and 3 exist. One missing entry stops the whole archive, so "1,7" does not write entry 1 or
// create the output directory. Listings apply the same check, and -q leaves the message on
// standard error.
INSTANTIATE_TEST_SUITE_P(
    Runs, MissingEntry,
    ::testing::Values(
        MissingEntryCase{
            "AboveTheCount", {"-e", "4", "talk", "/1"}, three_entries, "no entry 4 (the archive has 3)"},
        MissingEntryCase{
            "RangeReachingAbove", {"-e", "2-9", "talk"}, three_entries, "no entry 4 (the archive has 3)"},
        MissingEntryCase{"IntoADirectoryNotMade",
                         {"-e", "1,7", "-o", "out", "talk", "/1"},
                         three_entries,
                         "no entry 7 (the archive has 3)"},
        MissingEntryCase{"EmptyArchive",
                         {"-e", "1", "talk", "/1"},
                         ArchiveBuilder(1).bytes(),
                         "no entry 1 (the archive has 0)"},
        MissingEntryCase{
            "InAListing", {"-l", "-e", "3-4", "talk"}, three_entries, "no entry 4 (the archive has 3)"},
        MissingEntryCase{
            "QuietListing", {"-ql", "-e", "5", "talk"}, three_entries, "no entry 5 (the archive has 3)"}),
    CaseName{});

TEST(Entries, ListingShowsOnlyTheChosen) {
  TempDir dir;
  dir.write("talk", three_entries);
  // The full listing is the control: it shows that TALK_1.wav is normally listed, so its absence
  // from the chosen listing means something.
  const Outcome all = run_tool({"--list", "talk", "/1"}, dir.path());
  const Outcome chosen = run_tool({"--list", "-e", "2", "talk", "/1"}, dir.path());
  EXPECT_EQ(chosen.exit_status, 0);
  EXPECT_NE(all.out.find("TALK_1.wav"), std::string::npos) << all.out;
  EXPECT_EQ(chosen.out.find("TALK_1.wav"), std::string::npos) << chosen.out;
  EXPECT_NE(chosen.out.find("TALK_2.wav"), std::string::npos) << chosen.out;
  EXPECT_EQ(chosen.out.find("TALK_3.wav"), std::string::npos) << chosen.out;
  // 50 bytes are the 44 of the header and the 6 of "second". The leading line feed ties the match
  // to the start of a line.
  EXPECT_NE(chosen.out.find("\ntotal: 1 entry, 50 bytes to write\n"), std::string::npos) << chosen.out;
  // The directory of three entries fits: no warning for the two left out.
  EXPECT_EQ(chosen.out.find("warning"), std::string::npos) << chosen.out;
}

// --- A run the user stopped -----------------------------------------------------

// A shell that catches the interrupt itself and prints the status the tool
// ended with, as a script with a trap sees it.
TEST(Interrupted, ByASignalAtThePromptShowsAsStatus130InTheShell) {
  VELMEXT_SKIP_ON_WINDOWS("a Windows program is not ended by a POSIX signal the shell could see");
  TempDir dir;
  dir.write("talk", three_entries);
  // The word after the command string becomes $0, so the shell script finds the tool there, and
  // the quotes keep a path with spaces in one piece. A trap with a command is reset to the default
  // in child processes, so the tool does not inherit an ignored SIGINT.
  PtySession shell(PtySession::Program{"/bin/sh"},
                   {"-c", "trap 'echo trapped' INT; \"$0\" talk; echo \"status $?\"", tool_path()},
                   dir.path());
  ASSERT_TRUE(shell.wait_for(option_prompt));
  // The signal must arrive while the tool is reading its answer. Seeing the prompt alone does not
  // show that raw mode is on yet.
  ASSERT_TRUE(shell.wait_for_raw_mode(true));
  // The whole group gets the signal, so the shell runs its trap as well as the tool being
  // interrupted. In raw mode a typed Ctrl+C would reach the tool as a byte instead and take the
  // path with the key wait.
  shell.signal_group(SIGINT);  // as Ctrl+C in the shell's own terminal mode
  // 130 is 128 plus 2, the number of SIGINT.
  ASSERT_TRUE(shell.wait_for("status 130"));
  // This is the shell's own status, that of its last echo, and shows that the trap kept the shell
  // alive to the end of the script.
  EXPECT_EQ(shell.wait_exit(), 0);
  EXPECT_TRUE(shell.terminal_restored());
  EXPECT_FALSE(dir.exists("TALK_1.wav"));
}

}  // namespace
}  // namespace velmext::testing
