// The built tool at the edges of its process: standard descriptors closed
// at start, signals the parent set to be ignored, a stop and a resume at a
// prompt, and an exception that is no failure of the tool's own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include "archive_builder.hpp"
#include "case_name.hpp"
#include "process.hpp"
#include "temp_dir.hpp"
#include "tool_under_test.hpp"
#include "transcript.hpp"

namespace velmext::testing {
namespace {

using velmext::testing::PrintTo;

const std::string title_line = "VELMEXT 1.0 - VELM speech archive extractor";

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
  std::string err;       // all of standard error; any_cause for the system's words
  bool extracted;
  const char* not_on_windows = nullptr;
};

constexpr const char* wine_takes_the_numbers =
    "Wine opens files of its own under the closed numbers before the Windows program gets its standard "
    "handles from them";

class ClosedAtStart : public ::testing::TestWithParam<ClosedCase> {
 protected:
  TempDir dir;
};

TEST_P(ClosedAtStart, NoFileOfTheRunTakesTheirPlace) {
  const ClosedCase& c = GetParam();
  VELMEXT_SKIP_ON_WINDOWS(c.not_on_windows);
  dir.write("talk", archive_that_answers());
  const std::vector<int> closed = c.closed;
  const Outcome run = run_tool_with(
      [closed] {
        for (const int fd : closed) close(fd);
      },
      c.args, dir.path());
  EXPECT_EQ(run.exit_status, c.status) << run.out;
  EXPECT_TRUE(ends_with(run.out, c.out_tail)) << run.out;
  EXPECT_TRUE(matches_with_causes(run.err, c.err)) << run.err;
  EXPECT_EQ(dir.exists("TALK_1.wav"), c.extracted);
  if (c.extracted) {
    EXPECT_EQ(dir.read("TALK_1.wav"), expected_header(1, 11025, 8, 7) + "samples");
  }
  EXPECT_EQ(dir.read("talk"), archive_that_answers());
}

INSTANTIATE_TEST_SUITE_P(
    Descriptors, ClosedAtStart,
    ::testing::Values(
        ClosedCase{"StandardInputReadsAsEnded",
                   {0},
                   {"talk"},
                   255,
                   option_prompt + failure_report("Input past end of file", "1000:0030"),
                   // The end of the input is no error of the system's.
                   "velmext: standard input: Input past end of file at 1000:0030\n",
                   false,
                   wine_takes_the_numbers},
        ClosedCase{"StandardOutputFailsAsAWrite",
                   {1},
                   {"talk", "/1"},
                   255,
                   "",
                   failure_line("standard output", "Device I/O error", "1000:0020") +
                       failure_report("Device I/O error", "1000:0020"),
                   false},
        ClosedCase{"StandardErrorIsNotNeeded", {2}, {"talk", "/1"}, 0, summary(1, "TALK"), "", true},
        ClosedCase{"AllThree", {0, 1, 2}, {"talk"}, 255, "", "", false, wine_takes_the_numbers}),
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
  VELMEXT_SKIP_ON_WINDOWS(
      "a Windows program inherits no signal dispositions; Wine handles the signals itself");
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
  void SetUp() override {
    VELMEXT_SKIP_ON_WINDOWS("Windows has no job control: no signal stops a Windows program");
    dir.write("talk", ArchiveBuilder(2).add_entry(1, "samples").bytes());
  }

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
  EXPECT_EQ(tool.wait_exit(), 130);  // stopped by the user
  EXPECT_TRUE(tool.terminal_restored());
}

// The terminal's suspend key at a prompt stops the job as SIGTSTP does; on
// `fg` (SIGCONT) the line is shown again and editing goes on.
TEST_F(StopAndResume, SuspendKeyAtAPromptStopsTheJob) {
  PtySession tool({"/1"}, dir.path(), as_job);
  ASSERT_TRUE(tool.wait_for(archive_prompt));
  ASSERT_TRUE(tool.wait_for_raw_mode(true));
  tool.send("ta\x1a");
  ASSERT_TRUE(tool.wait_stopped()) << tool.output();
  EXPECT_TRUE(tool.terminal_restored());
  tool.signal(SIGCONT);
  ASSERT_TRUE(tool.wait_for_raw_mode(true)) << "the raw mode did not come back";
  ASSERT_TRUE(tool.wait_for("\r\r\n" + archive_prompt + "ta"));
  tool.send("lk\r");
  EXPECT_EQ(tool.wait_exit(), 0) << tool.output();
  EXPECT_TRUE(tool.terminal_restored());
  EXPECT_EQ(dir.read("talk_1.wav").substr(44), "samples");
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
  EXPECT_EQ(tool.wait_exit(), 130);  // stopped by the user
  EXPECT_TRUE(tool.terminal_restored());
}

// --- An exception that is no failure of the tool's own ---------------------------

#if defined(__SANITIZE_ADDRESS__)
constexpr bool address_sanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool address_sanitizer = true;
#else
constexpr bool address_sanitizer = false;
#endif
#else
constexpr bool address_sanitizer = false;
#endif

TEST(UnexpectedFailure, RunningOutOfMemoryEndsWithAReport) {
  VELMEXT_SKIP_ON_WINDOWS(
      "an address-space limit of the Linux process stands in for running out of memory, and Wine needs far "
      "more address space than any limit that starts the tool leaves");
  if (address_sanitizer)
    GTEST_SKIP() << "the address sanitizer needs more address space than any limit leaves";
  TempDir dir;
  dir.write("talk", ArchiveBuilder(2).add_entry(1, pattern_bytes(100000)).bytes());
  // Address-space limits from too small to start up to enough for the
  // whole run: in between, the tool starts but cannot get its buffers.
  int reports = 0;
  for (rlim_t limit = 1 << 20; limit <= rlim_t{256} << 20; limit += 256 << 10) {
    const Outcome run = run_tool_with(
        [limit] {
          const rlimit address_space{limit, limit};
          setrlimit(RLIMIT_AS, &address_space);
        },
        {"talk", "/1"}, dir.path());
    if (run.exit_status == 0) break;
    if (run.out.find(title_line) == std::string::npos) continue;  // did not get going
    SCOPED_TRACE("address space limited to " + std::to_string(limit >> 10) + " KiB");
    EXPECT_EQ(run.signal, 0) << "ended by a signal";
    EXPECT_EQ(run.exit_status, 255);
    EXPECT_TRUE(ends_with(run.out, failure_report("Device I/O error", "1000:0050"))) << run.out;
    ++reports;
  }
  EXPECT_GT(reports, 0) << "no limit let the tool start and then run out of memory";
}

}  // namespace
}  // namespace velmext::testing
