// The dialogue of the built tool over pipes: exact bytes and exit status.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <optional>

#include "archive_builder.hpp"
#include "bound_user.hpp"
#include "case_name.hpp"
#include "process.hpp"
#include "temp_dir.hpp"
#include "tool_under_test.hpp"
#include "transcript.hpp"

namespace velmext::testing {
namespace {

using velmext::testing::PrintTo;

using namespace std::string_literals;

// Two short entries.
std::string two_entry_archive() {
  // The count byte is one more than the number of entries, so 3 announces two. The payloads differ
  // in length, 5 and 7 bytes, which lets the tests tell the two outputs apart by the sizes in
  // their headers.
  return ArchiveBuilder(3).add_entry(1, "first").add_entry(2, "second!").bytes();
}

// One progress line per name, in the order given. The tests compare the whole output exactly, so
// the names must stand in the order in which the tool writes the files.
std::string written(std::initializer_list<std::string_view> names) {
  std::string out;
  for (const auto name : names) out += lines({"Writing " + std::string(name) + "..."});
  return out;
}

// gtest makes a new fixture object for each test, so each starts in a directory of its own and no
// outputs are left over from an earlier case.
class Dialogue : public ::testing::Test {
 protected:
  TempDir dir;
};

// The archive name and the option, each from a word of the command line or
// from an answer; whatever the words leave out is asked for.
struct WordsCase {
  const char* name;
  std::vector<std::string> args;
  std::string name_answer;    // empty: not asked for
  std::string option_answer;  // empty: not asked for
  int option;                 // the format the outputs carry
};

class NameAndOption : public Dialogue, public ::testing::WithParamInterface<WordsCase> {};

// Grows the typed input and the expected questions side by side: name first, then the menu and the
// option. For BothAnswers the input becomes "talk\n4\n" and both questions are expected; for
// BothWords both strings stay empty, so a needless question would show up as a difference in the
// output.
TEST_P(NameAndOption, ComeFromWordsOrAnswers) {
  const WordsCase& c = GetParam();
  // The file is lower case while a name from the command line is shown as TALK, so these rows also
  // need the archive to be found whatever its letter case.
  dir.write("talk", two_entry_archive());
  std::string input;
  std::string asked;
  if (!c.name_answer.empty()) {
    input += c.name_answer + "\n";
    asked += answered(archive_prompt, c.name_answer);
  }
  if (!c.option_answer.empty()) {
    input += c.option_answer + "\n";
    // The menu belongs to the option question: it is expected once before the prompt, and not at
    // all when a word has settled the option.
    asked += option_menu + answered(option_prompt, c.option_answer);
  }
  // A name on the command line is taken in capitals; a typed one as typed.
  const std::string shown = c.name_answer.empty() ? "TALK" : c.name_answer;
  const Outcome run = run_tool(c.args, dir.path(), input);
  // The outputs take their names from the name as shown, so "talk" as a word gives TALK_1.wav,
  // while "talk" as an answer gives talk_1.wav.
  EXPECT_EQ(run.out, banner + asked + extracting(shown) + written({shown + "_1.wav", shown + "_2.wav"}) +
                         summary(2, shown));
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.err, "");
  // An output is a header followed by the entry's bytes unchanged. The header depends on the
  // option and on the data length, here 5 for "first" and 7 for "second!".
  EXPECT_EQ(dir.read(shown + "_1.wav"), expected_header_for_option(c.option, 5) + "first");
  EXPECT_EQ(dir.read(shown + "_2.wav"), expected_header_for_option(c.option, 7) + "second!");
}

INSTANTIATE_TEST_SUITE_P(Sources, NameAndOption,
                         ::testing::Values(WordsCase{"BothWords", {"talk", "/3"}, "", "", 3},
                                           // Only the second character of the option word counts.
                                           WordsCase{"DashOptionWord", {"talk", "-3"}, "", "", 3},
                                           // A first word that begins with "/" trades places with the second.
                                           WordsCase{"OptionWordFirst", {"/2", "talk"}, "", "", 2},
                                           WordsCase{"NameWordOptionAnswer", {"talk"}, "", "1", 1},
                                           WordsCase{"OptionWordNameAnswer", {"/3"}, "talk", "", 3},
                                           WordsCase{"BothAnswers", {}, "talk", "4", 4}),
                         velmext::testing::CaseName{});

// The field shown is the name as the message prints it, in capitals since it comes from a word:
// "tlak" is reported as TLAK.
struct NotFoundCase {
  const char* name;
  std::vector<std::string> args;
  std::string shown;
};

class MissingArchive : public Dialogue, public ::testing::WithParamInterface<NotFoundCase> {};

// The good archive is there in both rows, so only the name taken from the words can make the run
// fail. In the row with "-4" first, "talk" is left as the option and would not do as one, yet no
// menu is expected: a missing archive ends the run before the option is asked for.
TEST_P(MissingArchive, EndsWithStatusOneAndAsksNothing) {
  dir.write("talk", two_entry_archive());
  const Outcome run = run_tool(GetParam().args, dir.path());
  EXPECT_EQ(run.out, banner + lines({"File " + GetParam().shown + " not found!"}));
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_FALSE(dir.exists("TALK_1.wav"));
}

INSTANTIATE_TEST_SUITE_P(Words, MissingArchive,
                         ::testing::Values(NotFoundCase{"NoSuchFile", {"tlak", "/3"}, "TLAK"},
                                           // Only a first word that begins with "/" is exchanged.
                                           NotFoundCase{
                                               "DashOptionWordFirstIsTheName", {"-4", "talk"}, "-4"}),
                         velmext::testing::CaseName{});

struct BadOptionWord {
  const char* name;
  std::vector<std::string> args;
};

// Option words that are present but cannot be used. They are treated like a missing option, with
// the menu and a question, and do not end the run.
class UnusableOptionWord : public Dialogue, public ::testing::WithParamInterface<BadOptionWord> {};

TEST_P(UnusableOptionWord, ShowsTheMenuAfterOpening) {
  dir.write("TALK", two_entry_archive());
  // The one line of input answers the option question; the name still comes from the first word,
  // so the output names are in capitals.
  const Outcome run = run_tool(GetParam().args, dir.path(), "1\n");
  EXPECT_EQ(run.out, banner + option_menu + answered(option_prompt, "1") + extracting("TALK") +
                         written({"TALK_1.wav", "TALK_2.wav"}) + summary(2, "TALK"));
}

// "/9" has a second character that is no option, "3" has no second character, and "/3" would do by
// itself but is spoiled by the third word.
INSTANTIATE_TEST_SUITE_P(Words, UnusableOptionWord,
                         ::testing::Values(BadOptionWord{"Slash9", {"talk", "/9"}},
                                           BadOptionWord{"BareDigit", {"talk", "3"}},
                                           BadOptionWord{"ThirdWordGlued", {"talk", "/3", "X"}}),
                         velmext::testing::CaseName{});

// Six refused answers and one accepted make seven prompts under a single menu. The refused ones
// are an empty line, the neighbours of the range 1 to 7, a number of two digits, a digit with a
// letter behind it and a fraction.
TEST_F(Dialogue, RejectedOptionAnswersAskAgainSilently) {
  dir.write("talk", two_entry_archive());
  const Outcome run = run_tool({"talk"}, dir.path(), "\n0\n8\n12\n1x\n5.5\n  5  \n");
  std::string asked;
  // The last item is a placeholder without its trailing blanks, which the replacement below puts
  // back. Searching from the end makes sure that the last answer is the one changed.
  for (const auto* line : {"", "0", "8", "12", "1x", "5.5", "  5"}) asked += answered(option_prompt, line);
  // The echo shows the line as typed, trailing blanks and all.
  asked.replace(asked.rfind("  5"), 3, "  5  ");
  EXPECT_EQ(run.out, banner + option_menu + asked + extracting("TALK") +
                         written({"TALK_1.wav", "TALK_2.wav"}) + summary(2, "TALK"));
  // Bytes 22 and 23 of a WAV header hold the channel count, low byte first. The s suffix is needed
  // because a plain literal would end at the zero byte when made into a string.
  EXPECT_EQ(read_file(dir / "TALK_1.wav").substr(22, 2), "\x02\x00"s);  // option 5: stereo
}

// A comma splits the line into two answers where one is wanted, so it is refused aloud, unlike a
// wrong number, which is refused silently. The prompt comes again without the menu, and the quotes
// around the second answer are not part of its value.
TEST_F(Dialogue, TwoAnswersOnOneLineAreRedone) {
  dir.write("talk", two_entry_archive());
  const Outcome run = run_tool({"talk"}, dir.path(), "5,6\n\"6\"\n");
  EXPECT_EQ(run.out, banner + option_menu + answered(option_prompt, "5,6") + lines({"", "Redo from start"}) +
                         answered(option_prompt, "\"6\"") + extracting("TALK") +
                         written({"TALK_1.wav", "TALK_2.wav"}) + summary(2, "TALK"));
  // Bytes 34 and 35 hold the bits per sample, low byte first: 0x10 is 16.
  EXPECT_EQ(read_file(dir / "TALK_1.wav").substr(34, 2), "\x10\x00"s);  // option 6: 16 bit
}

struct BlankCase {
  const char* name;
  std::string file;  // the archive on disk
  std::string line;  // the answer typed
  std::string kept;  // the name the answer gives
  bool found;
  // The reason for skipping the row on Windows; null in rows that run there too.
  const char* not_on_windows = nullptr;
};

class AnswerBlanks : public Dialogue, public ::testing::WithParamInterface<BlankCase> {};

// The option comes from the word "/1", so the one line of input answers the name question. Only
// the end of the output is compared, which is enough to show the name that was kept.
TEST_P(AnswerBlanks, AreDroppedOutsideQuotesAndKeptInside) {
  VELMEXT_SKIP_ON_WINDOWS(GetParam().not_on_windows);
  dir.write(GetParam().file, two_entry_archive());
  const Outcome run = run_tool({"/1"}, dir.path(), GetParam().line + "\n");
  const std::string& kept = GetParam().kept;
  if (GetParam().found) {
    EXPECT_EQ(run.exit_status, 0) << run.out;
    EXPECT_TRUE(ends_with(run.out, summary(2, kept)));
    EXPECT_TRUE(dir.exists(kept + "_1.wav"));
  } else {
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_TRUE(ends_with(run.out, lines({"File " + kept + " not found!"})));
  }
}

// In the first row the blanks around the answer go but the one inside stays, giving "my talk". The
// file on disk is "my talk " with a blank at its end, a different name, so the archive is not
// found. The quoted rows keep their blanks and do find their files.
INSTANTIATE_TEST_SUITE_P(
    Answers, AnswerBlanks,
    ::testing::Values(BlankCase{"OuterBlanksDropped", "my talk ", "   my talk   ", "my talk", false},
                      BlankCase{
                          "QuotedTrailingBlankKept", "my talk ", "\"my talk \"", "my talk ", true,
                          "Windows drops trailing blanks from names, so \"my talk \" opens \"my talk\""},
                      BlankCase{"QuotedLeadingBlanksKept", "  my talk", "\"  my talk\"", "  my talk", true}),
    velmext::testing::CaseName{});

// What an empty name leads to depends on the directory: with any file in it, here one that is no
// archive, the run fails with status 255. The next test is the same run in an empty directory.
TEST_F(Dialogue, EmptyAnswerWithAFileHereIsABadFileNumber) {
  dir.write("something", "x");
  const Outcome run = run_tool({"/1"}, dir.path(), "\n");
  EXPECT_EQ(run.out,
            banner + answered(archive_prompt, "") + failure_report("Bad file name or number", "1100:0020"));
  EXPECT_EQ(run.exit_status, 255);
}

TEST_F(Dialogue, EmptyAnswerInAnEmptyDirectoryIsNotFound) {
  const Outcome run = run_tool({"/1"}, dir.path(), "\n");
  // The two blanks in a row are right: the empty name stands between them.
  EXPECT_EQ(run.out, banner + answered(archive_prompt, "") + lines({"File  not found!"}));
  EXPECT_EQ(run.exit_status, 1);
}

// A pattern that matches something gets past the check for a missing file and then fails as a
// name, with status 255. One that matches nothing is reported like any other missing archive, in
// capitals.
TEST_F(Dialogue, WildcardNameThatMatchesIsABadFileName) {
  dir.write("talk", two_entry_archive());
  const Outcome run = run_tool({"t?lk", "/1"}, dir.path());
  EXPECT_EQ(run.out, banner + failure_report("Bad file name", "1100:0020"));
  EXPECT_EQ(run.exit_status, 255);
  const Outcome none = run_tool({"x*", "/1"}, dir.path());
  EXPECT_EQ(none.out, banner + lines({"File X* not found!"}));
}

struct NotAFileCase {
  const char* name;
  // Must be spelled exactly as in one of the comparisons in the test body. A word that matches
  // none would set up nothing, and an empty directory gives the same "not found" output.
  std::string_view setup;  // what stands under the name
  // What the Windows build reports instead, and why.
  const char* windows_report = nullptr;
};

class NotAPlainFile : public Dialogue, public ::testing::WithParamInterface<NotAFileCase> {};

TEST_P(NotAPlainFile, IsNotFound) {
  const std::string_view kind = GetParam().setup;
  std::string name = "talk";
  if (kind == "directory") std::filesystem::create_directory(dir / name);
  if (kind == "fifo") {
    // An assertion and not an expectation, because without the FIFO the run would report a missing
    // file for the wrong reason.
    ASSERT_EQ(mkfifo((dir / name).c_str(), 0600), 0);
  }
  if (kind == "hidden") {
    // Changes the name itself, so that the argument and the expected message follow: ".talk" is
    // reported as .TALK. The archive in it is a good one, so only the leading dot stands in the
    // way.
    name = ".talk";
    dir.write(name, two_entry_archive());
  }
  // The link's target does not exist, so there is a directory entry but no file behind it.
  if (kind == "dangling-link") std::filesystem::create_symlink("nowhere", dir / name);
  const Outcome run = run_tool({name, "/1"}, dir.path());
  std::string shown = name;
  // The cast to unsigned char is needed because toupper is undefined for negative values other
  // than EOF, and plain char may be signed.
  for (char& c : shown) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (tool_is_windows() && GetParam().windows_report != nullptr) {
    EXPECT_EQ(run.out, banner + failure_report(GetParam().windows_report, "1100:0020"));
    EXPECT_EQ(run.exit_status, 255);
    return;
  }
  EXPECT_EQ(run.out, banner + lines({"File " + shown + " not found!"}));
  EXPECT_EQ(run.exit_status, 1);
}

// Windows has no FIFOs: Wine lists a Linux one as a plain file, which then
// opens as a pipe, no file on a disk, and so is not found either. Wine marks Linux files whose names begin
// with a dot hidden, as Windows marks hidden files; the Windows rows test
// the attributes themselves.
INSTANTIATE_TEST_SUITE_P(Kinds, NotAPlainFile,
                         ::testing::Values(NotAFileCase{"Directory", "directory"},
                                           NotAFileCase{"Fifo", "fifo"}, NotAFileCase{"Hidden", "hidden"},
                                           NotAFileCase{"DanglingLink", "dangling-link"}),
                         velmext::testing::CaseName{});

// The archive is only ever read: a read-only one is extracted, one that
// may not be read is refused when it is opened. Run by a user whom the
// rights bind, since root passes them.
struct ArchiveRightsCase {
  const char* name;
  mode_t mode;
  bool readable;
  const char* not_on_windows = nullptr;
};

// Not built on Dialogue, because the directory is chosen at run time: the bound user's where there
// is one, otherwise one made by the test.
class ArchiveRights : public ::testing::TestWithParam<ArchiveRightsCase> {};

TEST_P(ArchiveRights, DecideWhetherItIsExtracted) {
  VELMEXT_SKIP_ON_WINDOWS(GetParam().not_on_windows);
  // On Windows the read-only attribute binds every user, root under Wine
  // included.
  std::optional<BoundUser> user;
  if (!tool_is_windows()) {
    user.emplace();
    if (!user->unavailable().empty()) GTEST_SKIP() << user->unavailable();
  }
  const TempDir own;
  // A reference to one of two objects declared above it, both of which live to the end of the
  // test.
  const TempDir& dir = user ? user->dir() : own;
  const std::string archive = two_entry_archive();
  dir.write("talk", archive);
  // The rights are set only after the file is written, since 0444 would bar a later write by an
  // ordinary user. The directory is opened to everyone so that the bound user can create the
  // outputs in it.
  chmod((dir / "talk").c_str(), GetParam().mode);
  chmod(dir.path().c_str(), 0777);
  const Outcome run = user ? user->run({"talk", "/1"}) : run_tool({"talk", "/1"}, dir.path());
  if (GetParam().readable) {
    EXPECT_EQ(run.out,
              banner + extracting("TALK") + written({"TALK_1.wav", "TALK_2.wav"}) + summary(2, "TALK"));
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(dir.read("TALK_2.wav"), expected_header_for_option(1, 7) + "second!");
  } else {
    // The refusal comes at opening, so the output has no extracting line and no output file is
    // begun.
    EXPECT_EQ(run.out, banner + failure_report("Path/File access error", "1100:0020"));
    EXPECT_EQ(run.exit_status, 255);
    EXPECT_FALSE(dir.exists("TALK_1.wav"));
  }
  chmod((dir / "talk").c_str(), 0444);  // so that a test run by the same user can read it back
  // Whether extracted or refused, the archive must hold the same bytes as before the run.
  EXPECT_EQ(dir.read("talk"), archive);
}

INSTANTIATE_TEST_SUITE_P(Modes, ArchiveRights,
                         ::testing::Values(ArchiveRightsCase{"ReadOnly", 0444, true},
                                           ArchiveRightsCase{
                                               "WriteOnly", 0222, false,
                                               "Windows has no right to write a file but not read "
                                               "it, and Wine runs only as the owner of its prefix"}),
                         velmext::testing::CaseName{});

// Two count bytes that both mean no entries: 1, since the byte is one more than the number, and 0,
// which must not wrap round to a large count.
struct CountCase {
  const char* name;
  int count_byte;
};

class NoEntries : public Dialogue, public ::testing::WithParamInterface<CountCase> {};

TEST_P(NoEntries, SummaryStatesZero) {
  dir.write("talk", ArchiveBuilder(GetParam().count_byte).bytes());
  const Outcome run = run_tool({"talk", "/1"}, dir.path());
  EXPECT_EQ(run.out, banner + extracting("TALK") + summary(0, "TALK"));
  EXPECT_EQ(run.exit_status, 0);
}

INSTANTIATE_TEST_SUITE_P(Counts, NoEntries,
                         ::testing::Values(CountCase{"CountByteZero", 0}, CountCase{"CountByteOne", 1}),
                         velmext::testing::CaseName{});

// A file too short to hold a count byte is no failure: it is treated as an archive with nothing in
// it.
TEST_F(Dialogue, ArchiveShorterThanTheCountByteHasNoEntries) {
  dir.write("talk", "short");
  const Outcome run = run_tool({"talk", "/1"}, dir.path());
  EXPECT_EQ(run.out, banner + extracting("TALK") + summary(0, "TALK"));
}

TEST_F(Dialogue, InputEndingBeforeTheOptionIsAFailure) {
  dir.write("talk", two_entry_archive());
  const Outcome run = run_tool({}, dir.path(), "talk\n");
  // The option prompt stands bare, without an echoed answer, because the input ended there. The
  // archive name was accepted before that, so the menu has already been shown.
  EXPECT_EQ(run.out, banner + answered(archive_prompt, "talk") + option_menu + option_prompt +
                         failure_report("Input past end of file", "1000:0030"));
  EXPECT_EQ(run.exit_status, 255);
  EXPECT_FALSE(dir.exists("talk_1.wav"));
}

TEST_F(Dialogue, NoInputAtAllIsAFailure) {
  // With no words and no input the run fails at its first question, before any menu.
  const Outcome run = run_tool({}, dir.path());
  EXPECT_EQ(run.out, banner + archive_prompt + failure_report("Input past end of file", "1000:0030"));
  EXPECT_EQ(run.exit_status, 255);
}

struct LineEndCase {
  const char* name;
  std::string input;
};

class PipedLineEnds : public Dialogue, public ::testing::WithParamInterface<LineEndCase> {};

// If CR and LF each ended a line, "talk\r\n" would leave an empty answer for the option question,
// and the output would show a second prompt. The last row needs a line that the end of input cuts
// off to count as an answer.
TEST_P(PipedLineEnds, EndALineOnce) {
  dir.write("talk", two_entry_archive());
  const Outcome run = run_tool({}, dir.path(), GetParam().input);
  EXPECT_EQ(run.out, banner + answered(archive_prompt, "talk") + option_menu + answered(option_prompt, "7") +
                         extracting("talk") + written({"talk_1.wav", "talk_2.wav"}) + summary(2, "talk"));
  EXPECT_EQ(run.exit_status, 0);
}

INSTANTIATE_TEST_SUITE_P(Ends, PipedLineEnds,
                         ::testing::Values(LineEndCase{"LineFeed", "talk\n7\n"},
                                           LineEndCase{"CarriageReturn", "talk\r7\r"},
                                           LineEndCase{"CrLf", "talk\r\n7\r\n"},
                                           LineEndCase{"LastLineUnended", "talk\n7"}),
                         velmext::testing::CaseName{});

TEST_F(Dialogue, LongAnswerIsABadFileNameNeverCutIntoAnother) {
  const std::string name(255, 'n');
  dir.write(name, two_entry_archive());
  // Cut to 255 bytes, the line would name the archive that is there.
  const Outcome run = run_tool({"/1"}, dir.path(), name + "tail\n");
  EXPECT_EQ(run.out,
            banner + answered(archive_prompt, name + "tail") + failure_report("Bad file name", "1100:0010"));
  EXPECT_EQ(run.exit_status, 255);
}

TEST_F(Dialogue, NulInATypedNameIsABadFileName) {
  dir.write("ta", two_entry_archive());
  // The s suffix keeps the NUL and what follows it; a plain literal would send just "ta". That is
  // the name of the archive on disk, so a name cut at the NUL would wrongly be extracted.
  const Outcome run = run_tool({"/1"}, dir.path(), "ta\0lk\n"s);
  EXPECT_EQ(run.out,
            banner + answered(archive_prompt, "ta\0lk"s) + failure_report("Bad file name", "1100:0010"));
  EXPECT_EQ(run.exit_status, 255);
}

// Directory, archive and outputs are all matched without regard to letter case. The first output
// is new and takes the capitals of the command line; the second finds talk.dat_2.wav there and is
// written into it under its old name.
TEST_F(Dialogue, LetterCaseDoesNotTellNamesApart) {
  std::filesystem::create_directory(dir / "Snds");
  write_file(dir / "Snds" / "Talk.Dat", two_entry_archive());
  write_file(dir / "Snds" / "talk.dat_2.wav", "an older, longer output file of many bytes");
  const Outcome run = run_tool({"snds/talk.dat", "/1"}, dir.path());
  EXPECT_EQ(run.exit_status, 0) << run.out;
  EXPECT_TRUE(std::filesystem::exists(dir / "Snds" / "TALK.DAT_1.wav"));
  // The 44 bytes of the header and the 7 of "second!", 51 in all, with nothing left of the old
  // contents.
  EXPECT_EQ(read_file(dir / "Snds" / "talk.dat_2.wav").size(), 44U + 7U);
  EXPECT_FALSE(std::filesystem::exists(dir / "Snds" / "TALK.DAT_2.wav"));
}

TEST_F(Dialogue, ArchiveLockedByAnotherProgramIsPermissionDenied) {
  dir.write("talk", two_entry_archive());
  // Made before the run and alive until the test ends, so the lock is held all the while the tool
  // runs. Without the assertion below, a lock that was not obtained would look like a fault of the
  // tool.
  const LockHolder other_program(dir / "talk");
  ASSERT_TRUE(other_program.holding());
  const Outcome run = run_tool({"talk", "/1"}, dir.path());
  EXPECT_EQ(run.out, banner + failure_report("Permission denied", "1100:0020"));
  EXPECT_EQ(run.exit_status, 255);
}

TEST_F(Dialogue, HelpAndVersionSkipTheDialogue) {
  const Outcome help = run_tool({"--help"}, dir.path());
  EXPECT_EQ(help.exit_status, 0);
  // Searching backwards from position 0 can match only at the start, so a result of 0 means that
  // the text begins with this.
  EXPECT_EQ(help.out.rfind(title + "\n\nUsage: velmext [OPTION]...", 0), 0U);
  EXPECT_EQ(run_tool({"-h"}, dir.path()).out, help.out);
  const Outcome version = run_tool({"--version"}, dir.path());
  EXPECT_EQ(version.out.rfind("velmext " VELMEXT_PROJECT_VERSION "\n", 0), 0U) << version.out;
  EXPECT_EQ(version.exit_status, 0);
  // Behind a word, --help is still help; behind "--" it is a word.
  EXPECT_EQ(run_tool({"/1", "--help"}, dir.path()).out, help.out);
  // The "--" makes --help a plain word. As "/1" comes first, the two trade places and --help
  // becomes the archive name, shown in capitals.
  const Outcome other = run_tool({"/1", "--", "--help"}, dir.path());
  EXPECT_EQ(other.out, banner + lines({"File --HELP not found!"}));
}

TEST_F(Dialogue, ManualPageStatesTheVersionThatVersionPrints) {
  const std::string printed = run_tool({"--version"}, dir.path()).out;
  ASSERT_EQ(printed.rfind("velmext ", 0), 0U) << printed;
  // "velmext " is 8 characters long, so the number runs from index 8 to the end of the line.
  const std::string number = printed.substr(8, printed.find('\n', 8) - 8);
  const std::string page = read_file(VELMEXT_MAN_PAGE);
  const std::string title_line = page.substr(0, page.find('\n'));
  EXPECT_EQ(title_line.rfind(".TH VELMEXT 1 ", 0), 0U) << title_line;
  // The quotes are part of the text sought, so a longer number that merely begins with this one
  // does not match.
  EXPECT_NE(title_line.find("\"velmext " + number + "\""), std::string::npos) << title_line;
}

TEST_F(Dialogue, FullStandardOutputIsReportedOnStandardError) {
  dir.write("talk", two_entry_archive());
  // On Linux, writes to /dev/full fail as on a full disk. The extracted files go to the test's
  // directory as usual; only the messages have nowhere to go.
  const Outcome run = run_tool_to_file({"talk", "/1"}, dir.path(), "/dev/full");
  EXPECT_EQ(run.exit_status, 255);
  // The line that names the output, then the report it could not take.
  EXPECT_TRUE(matches_with_causes(run.err, failure_line("standard output", "Disk full", "1000:0020") +
                                               failure_report("Disk full", "1000:0020")))
      << run.err;
  // Outside the dialogue the line naming the output stands alone, without the report after it.
  const Outcome help = run_tool_to_file({"--help"}, dir.path(), "/dev/full");
  EXPECT_EQ(help.exit_status, 255);
  EXPECT_TRUE(matches_with_causes(help.err, failure_line("standard output", "Disk full", "1000:0020")))
      << help.err;
}

// Every mode that prints: the reader gone before the first line, as behind
// `| head -1` once head has what it needs.
struct ClosedPipeCase {
  const char* name;
  std::vector<std::string> args;
};

class ClosedPipe : public ::testing::TestWithParam<ClosedPipeCase> {};

TEST_P(ClosedPipe, GivesTheSystemsReason) {
  TempDir dir;
  dir.write("talk", two_entry_archive());
  const Outcome run = run_tool_into_closed_pipe(GetParam().args, dir.path());
  // Zero means that the tool ended by itself and no signal killed it.
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.exit_status, 255);
  // Off Windows the text for EPIPE must appear as the cause; on Windows the test accepts any.
  const std::string reason = tool_is_windows() ? std::string(any_cause) : std::string(std::strerror(EPIPE));
  EXPECT_TRUE(
      matches_with_causes(run.err, failure_line("standard output", "Device I/O error", "1000:0020", reason)))
      << run.err;
}

// Each mode must fail with a single line, even with two archives to list: the first failed write
// ends the matter.
INSTANTIATE_TEST_SUITE_P(Modes, ClosedPipe,
                         ::testing::Values(ClosedPipeCase{"Listing", {"--list", "talk"}},
                                           ClosedPipeCase{"Json", {"--json", "talk"}},
                                           ClosedPipeCase{"QuietListing", {"-q", "--list", "talk"}},
                                           ClosedPipeCase{"TwoListings", {"--list", "talk", "talk"}},
                                           ClosedPipeCase{"Help", {"--help"}},
                                           ClosedPipeCase{"Version", {"--version"}}),
                         CaseName{});

TEST(ClosedPipeBehindHead, GivesTheSystemsReason) {
  VELMEXT_SKIP_ON_WINDOWS("the shell's pipe between two Linux programs is the point; Wine's console differs");
  // Listings of 254 entries, several times more than a pipe holds, so that
  // the tool still writes once head has taken its line and gone.
  TempDir dir;
  // No entries are added: the count byte 255 alone makes the listing 254 entries long.
  dir.write("talk", ArchiveBuilder(255).bytes());
  // With sh -c, the first argument after the command becomes $0. Passing the tool's path that way
  // keeps blanks or quotes in it from being read as shell syntax.
  std::string command = "\"$0\" --list";
  for (int k = 0; k < 16; ++k) command += " talk";
  command += " | head -1";
  // The exit status is not checked, because a pipeline gives that of its last command, here head.
  // The tool's own failure shows only in the error text.
  const Outcome run = run_program({"/bin/sh", "-c", command, tool_path()}, dir.path());
  EXPECT_EQ(run.out, "==> TALK <==\n");
  EXPECT_EQ(run.err, failure_line("standard output", "Device I/O error", "1000:0020", std::strerror(EPIPE)));
}

// The dialogue's counterpart to the listing modes above: here the full report follows the line
// that names standard output.
TEST_F(Dialogue, ClosedStandardOutputIsReportedNotKilled) {
  dir.write("talk", two_entry_archive());
  // A reader that goes away at once: the tool meets EPIPE, never SIGPIPE.
  const Outcome run = run_tool_into_closed_pipe({"talk", "/1"}, dir.path());
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.exit_status, 255);
  EXPECT_TRUE(matches_with_causes(run.err, failure_line("standard output", "Device I/O error", "1000:0020") +
                                               failure_report("Device I/O error", "1000:0020")))
      << run.err;
}

}  // namespace
}  // namespace velmext::testing
