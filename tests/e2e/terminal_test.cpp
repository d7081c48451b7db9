// The tool at a terminal: line editing, Ctrl+C, the key wait, the terminal
// mode afterwards. Runs the built binary on a pseudo-terminal.
#include <gtest/gtest.h>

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

constexpr std::string_view clear_screen = "\x1b[H\x1b[2J";

// The terminal turns each LF into CR LF on output; undo that to see the
// bytes the tool wrote.
std::string as_written(std::string text) {
  for (auto at = text.find("\r\r\n"); at != std::string::npos; at = text.find("\r\r\n", at))
    text.erase(at, 1);
  return text;
}

// A person reads the message before pressing a key; keys that come sooner
// count as typed ahead and are dropped. The tool drops them, then turns raw
// mode on to read the key: only a key sent after that counts.
void press_key_once_it_waits(PtySession& tool) {
  ASSERT_TRUE(tool.wait_for_raw_mode()) << "the tool does not wait for a key";
  tool.send("k");
}

class Terminal : public ::testing::Test {
 protected:
  void SetUp() override {
    VELMEXT_SKIP_ON_WINDOWS(
        "these cases check the bytes on the terminal and its mode, but Wine's console host re-renders what "
        "the tool writes and keeps the terminal's mode itself; WindowsConsole checks the screen instead");
    dir.write("talk", ArchiveBuilder(2).add_entry(1, "samples").bytes());
  }
  TempDir dir;
};

TEST_F(Terminal, EditedAnswersDriveAWholeRun) {
  PtySession tool({}, dir.path());
  ASSERT_TRUE(tool.wait_for(archive_prompt));
  tool.send(
      "tlk\x1b[D\x1b[D"
      "a\r");
  ASSERT_TRUE(tool.wait_for(option_prompt));
  tool.send("9\r");  // refused: asked again
  ASSERT_TRUE(tool.wait_for("9\r\r\n" + option_prompt));
  tool.send("\x1b[A4\r");
  EXPECT_EQ(tool.wait_exit(), 0);
  EXPECT_EQ(as_written(tool.output()), std::string(clear_screen) + banner + archive_prompt +
                                           "tlk\b\balk\b\blk\r\n" + option_menu + option_prompt + "9\r\n" +
                                           option_prompt + "4\r\n" + extracting("talk") +
                                           lines({"Writing talk_1.wav..."}) + summary(1, "talk"));
  EXPECT_TRUE(tool.terminal_restored());
  EXPECT_EQ(dir.read("talk_1.wav").substr(44), "samples");
}

// Ctrl+C while an answer is being edited, at either prompt.
struct BreakCase {
  const char* name;
  std::vector<std::string> args;
  std::string prompt;
  std::string keys;  // typed before Ctrl+C
  std::string echo;  // what the line shows of them
};

class CtrlCAtAPrompt : public Terminal, public ::testing::WithParamInterface<BreakCase> {};

TEST_P(CtrlCAtAPrompt, BreaksAfterAKeyWithStatus130AndTheModeRestored) {
  PtySession tool(GetParam().args, dir.path());
  ASSERT_TRUE(tool.wait_for(GetParam().prompt));
  tool.send(GetParam().keys + "\x03");
  ASSERT_TRUE(tool.wait_for("Hit any key to return to system"));
  ASSERT_TRUE(tool.wait_for_raw_mode()) << "ended without waiting for a key";
  EXPECT_TRUE(tool.running());
  tool.send("k");
  EXPECT_EQ(tool.wait_exit(), 130);
  EXPECT_TRUE(ends_with(as_written(tool.output()), GetParam().prompt + GetParam().echo +
                                                       "*Break*\r\nHit any key to return to system\r\n"))
      << tool.output();
  EXPECT_TRUE(tool.terminal_restored());
  EXPECT_FALSE(dir.exists("ta_1.wav"));
  EXPECT_FALSE(dir.exists("TALK_1.wav"));
}

INSTANTIATE_TEST_SUITE_P(Prompts, CtrlCAtAPrompt,
                         ::testing::Values(BreakCase{"ArchivePrompt", {}, archive_prompt, "ta", "ta"},
                                           BreakCase{
                                               "OptionPrompt", {"talk"}, option_prompt, "12\x1b[D", "12\b2"}),
                         CaseName{});

TEST_F(Terminal, FailureReportWaitsForAFreshKey) {
  PtySession tool({"/1"}, dir.path());
  ASSERT_TRUE(tool.wait_for(archive_prompt));
  // An empty answer with files here; the keys behind Enter are typed ahead
  // and must not count as the key press.
  tool.send("\rzzz");
  ASSERT_TRUE(tool.wait_for("Hit any key to return to system"));
  press_key_once_it_waits(tool);
  EXPECT_EQ(tool.wait_exit(), 255);
  EXPECT_TRUE(ends_with(as_written(tool.output()),
                        "\r\n\r\nBad file name or number in module VELMEXT at address 1100:0020\r\n"
                        "\r\nHit any key to return to system\r\n"));
  EXPECT_TRUE(tool.terminal_restored());
}

TEST_F(Terminal, LongLinesAreRefusedWithABell) {
  PtySession tool({"/1"}, dir.path());
  ASSERT_TRUE(tool.wait_for(archive_prompt));
  tool.send(std::string(256, 'q'));
  ASSERT_TRUE(tool.wait_for("\a"));
  tool.send("\r");
  EXPECT_EQ(tool.wait_exit(), 1);
  EXPECT_TRUE(ends_with(tool.output(), "File " + std::string(255, 'q') + " not found!\r\r\n"));
}

// What the line shows is what every shown name shows: pasted 8-bit
// controls reach the terminal as text, never as controls.
TEST_F(Terminal, EchoShowsPastedControlsAsText) {
  PtySession tool({"/1"}, dir.path());
  ASSERT_TRUE(tool.wait_for(archive_prompt));
  tool.send(
      "\x9b"
      "2J\x9b"
      "31mX\r");
  EXPECT_EQ(tool.wait_exit(), 1);
  const std::string shown = "<9B>2J<9B>31mX";
  EXPECT_TRUE(ends_with(as_written(tool.output()),
                        archive_prompt + shown + "\r\n" + lines({"File " + shown + " not found!"})))
      << tool.output();
  EXPECT_EQ(tool.output().find('\x9b'), std::string::npos) << tool.output();
  EXPECT_TRUE(tool.terminal_restored());
}

// Backspace takes the whole "é", not its last byte: the name is "caf".
TEST_F(Terminal, BackspaceErasesAWholeCharacter) {
  dir.write("caf", ArchiveBuilder(2).add_entry(1, "samples").bytes());
  PtySession tool({"/1"}, dir.path());
  ASSERT_TRUE(tool.wait_for(archive_prompt));
  tool.send("caf\xc3\xa9\x7f\r");
  EXPECT_EQ(tool.wait_exit(), 0) << tool.output();
  EXPECT_TRUE(as_written(tool.output()).find(archive_prompt + "caf\xc3\xa9\b \b\r\n") != std::string::npos)
      << tool.output();
  EXPECT_EQ(dir.read("caf_1.wav").substr(44), "samples");
}

// Ctrl+D on an empty line is the end of the input, as on a pipe; on a line
// that holds something it does nothing.
TEST_F(Terminal, EndOfFileKeyOnAnEmptyLineEndsTheInput) {
  PtySession tool({"/1"}, dir.path());
  ASSERT_TRUE(tool.wait_for(archive_prompt));
  tool.send("t\x04");
  ASSERT_TRUE(tool.wait_for(archive_prompt + "t"));
  tool.send("\x7f\x04");
  ASSERT_TRUE(tool.wait_for("Hit any key to return to system"));
  press_key_once_it_waits(tool);
  EXPECT_EQ(tool.wait_exit(), 255);
  const Outcome piped = run_tool({"/1"}, dir.path(), "");
  EXPECT_EQ(piped.exit_status, 255);
  const std::string report = failure_report("Input past end of file", "1000:0030");
  EXPECT_TRUE(ends_with(piped.out, report)) << piped.out;
  EXPECT_TRUE(ends_with(as_written(tool.output()),
                        archive_prompt + "t\b \b" + report + "\r\nHit any key to return to system\r\n"))
      << tool.output();
  EXPECT_TRUE(tool.terminal_restored());
}

struct SignalCase {
  const char* name;
  int number;
};

class SignalWhileEditing : public Terminal, public ::testing::WithParamInterface<SignalCase> {};

TEST_P(SignalWhileEditing, LeavesTheTerminalAsItWas) {
  PtySession tool({}, dir.path());
  ASSERT_TRUE(tool.wait_for(archive_prompt));
  tool.send("t");
  ASSERT_TRUE(tool.wait_for(archive_prompt + "t"));
  tool.signal(GetParam().number);
  EXPECT_EQ(tool.wait_exit(), -1);
  EXPECT_TRUE(tool.terminal_restored());
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalWhileEditing,
                         ::testing::Values(SignalCase{"Term", SIGTERM}, SignalCase{"Hangup", SIGHUP},
                                           SignalCase{"Interrupt", SIGINT}),
                         CaseName{});

}  // namespace
}  // namespace velmext::testing
