// What the built tool says on standard error about the files of a run: one
// line for a failure, a missing archive or an archive that cannot be one,
// only where standard error is not the file standard output goes to; and
// every path as it stands on disk.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "archive_builder.hpp"
#include "bound_user.hpp"
#include "case_name.hpp"
#include "process.hpp"
#include "sox.hpp"
#include "temp_dir.hpp"
#include "transcript.hpp"

namespace velmext::testing {
namespace {

using velmext::testing::PrintTo;

std::string two_entries() { return ArchiveBuilder(3).add_entry(1, "one").add_entry(2, "two").bytes(); }

// The system's words for an errno as the POSIX build gives them; the
// Windows build words its errors its own way.
std::string cause_of(int error_number) {
  return tool_is_windows() ? std::string(any_cause) : std::string(std::strerror(error_number));
}

// A file of text the count byte of which announces more records than fit.
const std::string text_file = "This is a text file, 29 bytes";
const std::string text_warning =
    "velmext: warning: notes.txt: the directory of 31 entries needs 1024 bytes, the file has 29; this may "
    "not be a VELM speech archive\n";

// --- Where the line goes ------------------------------------------------------

struct StreamCase {
  const char* name;
  std::vector<std::string> args;
  std::string input;
  int status;
  std::string err;  // the line on standard error apart; any_cause for the system's words
};

class StandardError : public ::testing::TestWithParam<StreamCase> {
 protected:
  void SetUp() override {
    dir.write("talk", two_entries());
    dir.write("notes.txt", text_file);
    std::filesystem::create_directory(dir / "TALK_2.wav");
  }
  TempDir dir;
};

// Standard error on its own pipe: the line is there, and standard output is
// what the run showed before there was such a line.
TEST_P(StandardError, HoldsTheLineWhenItIsAnotherFile) {
  const StreamCase& c = GetParam();
  const Outcome run = run_tool(c.args, dir.path(), c.input);
  EXPECT_EQ(run.exit_status, c.status) << run.out;
  EXPECT_TRUE(matches_with_causes(run.err, c.err)) << run.err;
  EXPECT_EQ(run.out.find("velmext: "), std::string::npos) << run.out;
}

// Runs the case with both streams on the file `log`, opened by `open_log`
// in the child, and expects the log to hold exactly what standard output
// alone holds.
template <class OpenLog>
void expect_log_holds_only_the_output(const StreamCase& c, const TempDir& dir, OpenLog open_log) {
  const Outcome apart = run_tool(c.args, dir.path(), c.input);
  const std::string log = (dir / "log").string();
  const Outcome logged =
      run_tool_with([log, open_log] { open_log(log.c_str()); }, c.args, dir.path(), c.input);
  EXPECT_EQ(logged.exit_status, c.status);
  EXPECT_EQ(read_file(dir / "log"), apart.out);
}

// Both streams on one open file, as `>log 2>&1` makes them.
TEST_P(StandardError, AddsNothingWhenItIsTheOutputsFile) {
  // Wine 8 gap: a run that writes nothing to the pipes the tests read counts
  // as one of its silent ends, whatever the log holds.
  VELMEXT_SKIP_ON_WINDOWS("all the run writes goes into the log file, which Wine's silent ends look like");
  expect_log_holds_only_the_output(GetParam(), dir, [](const char* log) {
    const int both = open(log, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(both, 1);
    dup2(both, 2);
  });
}

// The same for one pipe, as `2>&1 | tee` makes it.
TEST_P(StandardError, AddsNothingWhenItIsTheOutputsPipe) {
  const StreamCase& c = GetParam();
  VELMEXT_SKIP_ON_WINDOWS("an anonymous pipe has no file identity that Windows can compare");
  const Outcome apart = run_tool(c.args, dir.path(), c.input);
  const Outcome joined = run_tool_with([] { dup2(1, 2); }, c.args, dir.path(), c.input);
  EXPECT_EQ(joined.exit_status, c.status);
  EXPECT_EQ(joined.err, "");
  EXPECT_EQ(joined.out, apart.out);
}

// Two opens of one file (`>log 2>>log`): another open file description, the
// same file by device and inode, so still nothing more.
TEST_P(StandardError, AddsNothingWhenItIsTheSameFileOpenedTwice) {
  VELMEXT_SKIP_ON_WINDOWS("all the run writes goes into the log file, which Wine's silent ends look like");
  expect_log_holds_only_the_output(GetParam(), dir, [](const char* log) {
    const int out = open(log, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(log, O_WRONLY | O_APPEND);
    dup2(out, 1);
    dup2(err, 2);
  });
}

INSTANTIATE_TEST_SUITE_P(
    Runs, StandardError,
    ::testing::Values(
        StreamCase{"MissingArchive", {"nosuch.velm", "/1"}, "", 1, "velmext: NOSUCH.VELM: not found\n"},
        StreamCase{"OutputIsADirectory",
                   {"talk", "/1"},
                   "",
                   255,
                   failure_line("TALK_2.wav", "Path/File access error", "2200:0020")},
        // The end of the answers is no error of the system's: no words of its own.
        StreamCase{
            "AnswersRunOut", {}, "", 255, "velmext: standard input: Input past end of file at 1000:0030\n"},
        StreamCase{"AnswersRunOutAtTheOption",
                   {"talk"},
                   "",
                   255,
                   "velmext: standard input: Input past end of file at 1000:0030\n"},
        StreamCase{"TextFileExtracted", {"notes.txt", "/1"}, "", 0, text_warning}),
    CaseName{});

// --- The system's own words -----------------------------------------------------

TEST(SystemWords, NameTheOutputThatIsADirectory) {
  TempDir dir;
  dir.write("talk", two_entries());
  std::filesystem::create_directory(dir / "TALK_1.wav");
  const Outcome run = run_tool({"talk", "/1"}, dir.path());
  EXPECT_TRUE(matches_with_causes(
      run.err, failure_line("TALK_1.wav", "Path/File access error", "2200:0020", cause_of(EISDIR))))
      << run.err;
  // The dialogue's own report is as it always was.
  EXPECT_TRUE(ends_with(run.out, failure_report("Path/File access error", "2200:0020"))) << run.out;
}

TEST(SystemWords, NameTheOutputDirectoryThatIsAFile) {
  TempDir dir;
  dir.write("talk", two_entries());
  dir.write("out", "a file");
  const Outcome run = run_tool({"--output-dir", "out/wav", "talk", "/1"}, dir.path());
  EXPECT_EQ(run.exit_status, 255);
  EXPECT_TRUE(matches_with_causes(
      run.err, failure_line("out/wav", "Path/File access error", "1100:0040", cause_of(ENOTDIR))))
      << run.err;
}

class SystemWordsForAUser : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!user.unavailable().empty()) GTEST_SKIP() << user.unavailable();
  }
  BoundUser user;
};

TEST_F(SystemWordsForAUser, NameTheOutputInAReadOnlyDirectory) {
  const TempDir& dir = user.dir();
  std::filesystem::create_directories(dir / "game" / "SNDS");
  write_file(dir / "game" / "SNDS" / "TALK.DAT", two_entries());
  chmod((dir / "game" / "SNDS").c_str(), 0555);
  const Outcome run = user.run({"game/snds/talk.dat", "/1"});
  EXPECT_EQ(run.exit_status, 255);
  EXPECT_EQ(run.err, failure_line("game/SNDS/TALK.DAT_1.wav", "Path/File access error", "2200:0020",
                                  std::strerror(EACCES)));
  EXPECT_TRUE(ends_with(run.out, failure_report("Path/File access error", "2200:0020"))) << run.out;
}

// --- An archive that cannot be one ----------------------------------------------

TEST(Warning, LeavesTheRunAndItsStatusAsTheyWere) {
  TempDir dir;
  dir.write("notes.txt", text_file);
  const Outcome run = run_tool({"notes.txt", "/1"}, dir.path());
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.err, text_warning);
  EXPECT_TRUE(ends_with(run.out, summary(31, "NOTES.TXT"))) << run.out;
  EXPECT_TRUE(dir.exists("NOTES.TXT_31.wav"));
}

TEST(Warning, IsNotGivenForAnArchiveWhoseDirectoryFits) {
  TempDir dir;
  dir.write("talk", two_entries());
  const Outcome run = run_tool({"talk", "/1"}, dir.path());
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.err, "");
}

// --- Paths as they are on disk ------------------------------------------------------

class PathsOnDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir / "game" / "SNDS");
    write_file(dir / "game" / "SNDS" / "TALK.DAT", two_entries());
  }
  TempDir dir;
};

TEST_F(PathsOnDisk, AreWhatTheRunPrintsAndOtherProgramsOpen) {
  const Outcome run = run_tool({"game/snds/talk.dat", "/1"}, dir.path());
  ASSERT_EQ(run.exit_status, 0) << run.out << run.err;
  const std::string archive = "game/SNDS/TALK.DAT";
  EXPECT_EQ(run.out, banner + extracting(archive) +
                         lines({"Writing " + archive + "_1.wav...", "Writing " + archive + "_2.wav..."}) +
                         summary(2, archive));
  for (const std::string& printed : {archive + "_1.wav", archive + "_2.wav"}) {
    SF_INFO info{};
    SNDFILE* file = sf_open((dir / printed).c_str(), SFM_READ, &info);
    ASSERT_NE(file, nullptr) << printed;
    EXPECT_EQ(info.samplerate, 11025);
    sf_close(file);
  }
}

TEST_F(PathsOnDisk, OpenWithSoxiAsPrinted) {
  VELMEXT_REQUIRE_SOX();
  const Outcome run = run_tool({"game/snds/talk.dat", "/1"}, dir.path());
  ASSERT_EQ(run.exit_status, 0);
  const std::string marker = "Writing ";
  const auto at = run.out.find(marker);
  ASSERT_NE(at, std::string::npos);
  const std::string printed =
      run.out.substr(at + marker.size(), run.out.find("...", at) - at - marker.size());
  EXPECT_EQ(printed, "game/SNDS/TALK.DAT_1.wav");
  const Outcome soxi = run_program({"/bin/sh", "-c", "soxi -r \"$1\"", "sh", printed}, dir.path());
  EXPECT_EQ(soxi.exit_status, 0) << soxi.err;
  EXPECT_EQ(soxi.out, "11025\n");
}

TEST_F(PathsOnDisk, NameAMissingArchiveInItsFoundDirectory) {
  const Outcome run = run_tool({"game/snds/nosuch.dat", "/1"}, dir.path());
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.out, banner + lines({"File game/SNDS/NOSUCH.DAT not found!"}));
  EXPECT_EQ(run.err, "velmext: game/SNDS/NOSUCH.DAT: not found\n");
  // Parts that are not there stay as typed.
  const Outcome deeper = run_tool({"game/nowhere/talk.dat", "/1"}, dir.path());
  EXPECT_EQ(deeper.err, "velmext: game/nowhere/TALK.DAT: not found\n");
}

TEST_F(PathsOnDisk, AreWhatTheListingShows) {
  const Outcome run = run_tool({"--list", "game/snds/talk.dat", "/1"}, dir.path());
  ASSERT_EQ(run.exit_status, 0) << run.err;
  EXPECT_NE(run.out.find(" game/SNDS/TALK.DAT_1.wav "), std::string::npos) << run.out;
  const Outcome missing = run_tool({"--list", "GAME/snds/nosuch.dat"}, dir.path());
  EXPECT_EQ(missing.err, "velmext: game/SNDS/NOSUCH.DAT: not found\n");
}

TEST_F(PathsOnDisk, AreWhatTheDiagnosticsName) {
  std::filesystem::create_directory(dir / "game" / "SNDS" / "TALK.DAT_1.wav");
  const Outcome run = run_tool({"GAME/Snds/talk.dat", "/1"}, dir.path());
  EXPECT_EQ(run.exit_status, 255);
  EXPECT_TRUE(matches_with_causes(run.err, failure_line("game/SNDS/TALK.DAT_1.wav", "Path/File access error",
                                                        "2200:0020", cause_of(EISDIR))))
      << run.err;
}

// Standard error names each file as it stands on disk, the path a script
// can open; standard output keeps the names as the tool forms them.
struct StandardErrorNameCase {
  const char* name;
  std::function<void(const std::filesystem::path&)> make;  // in the test's directory
  std::vector<std::string> args;
  int exit_status;
  std::string err;  // any_cause stands for the system's words
  std::string out;  // a line standard output holds
};

class StandardErrorNames : public ::testing::TestWithParam<StandardErrorNameCase> {};

TEST_P(StandardErrorNames, AreThePathsOnDisk) {
  const StandardErrorNameCase& c = GetParam();
  TempDir dir;
  c.make(dir.path());
  const Outcome run = run_tool(c.args, dir.path());
  EXPECT_EQ(run.exit_status, c.exit_status) << run.out << run.err;
  EXPECT_TRUE(matches_with_causes(run.err, c.err)) << run.err;
  EXPECT_NE(run.out.find(c.out), std::string::npos) << run.out;
}

INSTANTIATE_TEST_SUITE_P(
    Files, StandardErrorNames,
    ::testing::Values(StandardErrorNameCase{"OutputInTheWayInAnotherCase",
                                            [](const std::filesystem::path& d) {
                                              write_file(d / "talk", two_entries());
                                              std::filesystem::create_directory(d / "talk_1.wav");
                                            },
                                            {"talk", "/1"},
                                            255,
                                            failure_line("talk_1.wav", "Path/File access error", "2200:0020"),
                                            lines({"Writing TALK_1.wav..."})},
                      StandardErrorNameCase{"OutputDirectoryFoundIgnoringCase",
                                            [](const std::filesystem::path& d) {
                                              write_file(d / "talk", two_entries());
                                              write_file(d / "OUT", "a file");
                                            },
                                            {"-o", "out", "talk", "/1"},
                                            255,
                                            failure_line("OUT", "Path/File access error", "1100:0040"),
                                            banner},
                      StandardErrorNameCase{
                          "ArchiveInAnotherCase",
                          [](const std::filesystem::path& d) { write_file(d / "Talk", two_entries()); },
                          {"-e", "9", "talk", "/1"},
                          1,
                          "velmext: Talk: no entry 9 (the archive has 2)\n",
                          banner},
                      StandardErrorNameCase{
                          "ArchiveInADirectoryFoundIgnoringCase",
                          [](const std::filesystem::path& d) {
                            std::filesystem::create_directories(d / "game" / "SNDS");
                            write_file(d / "game" / "SNDS" / "notes", text_file);
                          },
                          {"GAME/snds/notes", "/1"},
                          0,
                          "velmext: warning: game/SNDS/notes: the directory of 31 entries needs 1024 bytes, "
                          "the file has 29; this may not be a VELM speech archive\n",
                          extracting("game/SNDS/NOTES")}),
    CaseName{});

TEST_F(PathsOnDisk, AreWhereAnOutputDirectoryInAnotherCaseSendsTheOutputs) {
  std::filesystem::create_directories(dir / "Speech" / "Wav");
  const Outcome run = run_tool({"--output-dir", "SPEECH/wav", "game/snds/talk.dat", "/1"}, dir.path());
  ASSERT_EQ(run.exit_status, 0) << run.err;
  EXPECT_NE(run.out.find("Writing " + tool_joined("Speech/Wav", "TALK.DAT_1.wav") + "...\r\n"),
            std::string::npos)
      << run.out;
  EXPECT_TRUE(dir.exists("Speech/Wav/TALK.DAT_1.wav"));
}

}  // namespace
}  // namespace velmext::testing
