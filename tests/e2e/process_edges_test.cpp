// The built tool at the edges of its process: standard descriptors closed
// at start, signals the parent set to be ignored, and a stop and a resume
// at a prompt.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>

#include "archive_builder.hpp"
#include "case_name.hpp"
#include "process.hpp"
#include "temp_dir.hpp"
#include "transcript.hpp"

namespace velmext::testing {
namespace {

using velmext::testing::PrintTo;

// Its first line is "4": a tool that reads its answers from the archive
// picks option 4.
std::string archive_that_answers() {
  return ArchiveBuilder(2).add_entry(1, "samples").poke(0, '4').poke(1, '\n').bytes();
}

// --- Standard descriptors closed at start -----------------------------------

struct ClosedCase {
  const char* name;
  std::vector<int> closed;
  std::vector<std::string> args;
  int status;
  std::string out_tail;  // how standard output ends
  std::string err;       // all of standard error
  bool extracted;
};

class ClosedAtStart : public ::testing::TestWithParam<ClosedCase> {
 protected:
  TempDir dir;
};

TEST_P(ClosedAtStart, NoFileOfTheRunTakesTheirPlace) {
  const ClosedCase& c = GetParam();
  dir.write("talk", archive_that_answers());
  const std::vector<int> closed = c.closed;
  const Outcome run = run_tool_with(
      [closed] {
        for (const int fd : closed) close(fd);
      },
      c.args, dir.path());
  EXPECT_EQ(run.exit_status, c.status) << run.out;
  EXPECT_TRUE(ends_with(run.out, c.out_tail)) << run.out;
  EXPECT_EQ(run.err, c.err);
  EXPECT_EQ(dir.exists("TALK_1.wav"), c.extracted);
  if (c.extracted) {
    EXPECT_EQ(dir.read("TALK_1.wav"), expected_header(1, 11025, 8, 7) + "samples");
  }
  EXPECT_EQ(dir.read("talk"), archive_that_answers());
}

INSTANTIATE_TEST_SUITE_P(
    Descriptors, ClosedAtStart,
    ::testing::Values(ClosedCase{"StandardInputReadsAsEnded",
                                 {0},
                                 {"talk"},
                                 255,
                                 option_prompt + failure_report("Input past end of file", "1000:0030"),
                                 "",
                                 false},
                      ClosedCase{"StandardOutputFailsAsAWrite",
                                 {1},
                                 {"talk", "/1"},
                                 255,
                                 "",
                                 failure_report("Device I/O error", "1000:0020"),
                                 false},
                      ClosedCase{
                          "StandardErrorIsNotNeeded", {2}, {"talk", "/1"}, 0, summary(1, "TALK"), "", true},
                      ClosedCase{"AllThree", {0, 1, 2}, {"talk"}, 255, "", "", false}),
    CaseName{});

// --- Signals ignored by the parent --------------------------------------------

struct SignalCase {
  const char* name;
  int number;
};

class IgnoredAtStart : public ::testing::TestWithParam<SignalCase> {
 protected:
  void SetUp() override { dir.write("talk", ArchiveBuilder(2).add_entry(1, "samples").bytes()); }
  TempDir dir;
};

TEST_P(IgnoredAtStart, StaysIgnoredAtAPrompt) {
  const int number = GetParam().number;
  PtyOptions options;
  options.setup = [number] { signal(number, SIG_IGN); };
  PtySession tool({}, dir.path(), options);
  ASSERT_TRUE(tool.wait_for(archive_prompt));
  ASSERT_TRUE(tool.wait_for_raw_mode(true));
  tool.signal(number);
  tool.send("talk\r");
  ASSERT_TRUE(tool.wait_for(option_prompt));
  tool.send("1\r");
  EXPECT_EQ(tool.wait_exit(), 0);
  EXPECT_TRUE(tool.terminal_restored());
  EXPECT_EQ(dir.read("talk_1.wav"), expected_header(1, 11025, 8, 7) + "samples");
}

INSTANTIATE_TEST_SUITE_P(Signals, IgnoredAtStart,
                         ::testing::Values(SignalCase{"Interrupt", SIGINT}, SignalCase{"Hangup", SIGHUP},
                                           SignalCase{"Term", SIGTERM}),
                         CaseName{});

// --- Stopped and resumed --------------------------------------------------------

class StopAndResume : public ::testing::Test {
 protected:
  void SetUp() override { dir.write("talk", ArchiveBuilder(2).add_entry(1, "samples").bytes()); }

  // Stops the tool as Ctrl+Z at a shell would, checks that the terminal is
  // the shell's again meanwhile, and lets it go on.
  static void stop_and_resume(PtySession& tool) {
    tool.signal(SIGTSTP);
    ASSERT_TRUE(tool.wait_stopped());
    EXPECT_TRUE(tool.terminal_restored());
    tool.signal(SIGCONT);
    ASSERT_TRUE(tool.wait_for_raw_mode(true)) << "the raw mode did not come back";
  }

  TempDir dir;
  PtyOptions as_job{{}, true};
};

TEST_F(StopAndResume, AtAPromptShowsTheLineAgainAndEditingGoesOn) {
  PtySession tool({}, dir.path(), as_job);
  ASSERT_TRUE(tool.wait_for(archive_prompt));
  ASSERT_TRUE(tool.wait_for_raw_mode(true));
  tool.send("tXa\x1b[D\x7f");  // "ta", the cursor on the "a"
  ASSERT_TRUE(tool.wait_for(archive_prompt + "tXa\b\ba \b\b"));
  stop_and_resume(tool);
  // Shown again on a line of its own, the cursor back where it was.
  ASSERT_TRUE(tool.wait_for("\r\r\n" + archive_prompt + "ta\b"));
  tool.send("\x1b[Flk\r");
  ASSERT_TRUE(tool.wait_for(option_prompt));  // "talk" was found
  tool.send("\x03");                          // a key again, not a signal
  ASSERT_TRUE(tool.wait_for("*Break*"));
  ASSERT_TRUE(tool.wait_for_raw_mode(true));
  tool.send("k");
  EXPECT_EQ(tool.wait_exit(), 0);
  EXPECT_TRUE(tool.terminal_restored());
}

TEST_F(StopAndResume, AtTheKeyWaitShowsItsLineAgainAndTakesAKey) {
  PtySession tool({}, dir.path(), as_job);
  ASSERT_TRUE(tool.wait_for(archive_prompt));
  ASSERT_TRUE(tool.wait_for_raw_mode(true));
  tool.send("\x03");
  ASSERT_TRUE(tool.wait_for("Hit any key to return to system"));
  ASSERT_TRUE(tool.wait_for_raw_mode(true));
  stop_and_resume(tool);
  ASSERT_TRUE(tool.wait_for("Hit any key to return to system\r\r\nHit any key to return to system"));
  tool.send("k");
  EXPECT_EQ(tool.wait_exit(), 0);
  EXPECT_TRUE(tool.terminal_restored());
}

}  // namespace
}  // namespace velmext::testing
